#pragma once

// UParticleSystem: a particle effect asset. Headless, it is a name and the
// instance parameters the effect reads ("FireColor", "SmokeRateScale", ...),
// from the content manifest; particle system components play it by
// reference.

#include "UObject/ObjectMacros.h"

UCLASS()
class UParticleSystem : public UObject
{
	GENERATED_BODY(UParticleSystem, UObject)

public:
	// The parameters the effect reads; empty when the manifest names none.
	TArray<FName> ParameterNames;

	bool UsesParameter(FName Name) const { return ParameterNames.Contains(Name); }
};
