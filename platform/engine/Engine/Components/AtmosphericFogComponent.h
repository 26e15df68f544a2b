#pragma once

// UAtmosphericFogComponent: the scattering of the atmosphere; the level shows it or hides it.

#include "Components/SceneComponent.h"

UCLASS()
class UAtmosphericFogComponent : public USceneComponent
{
	GENERATED_BODY(UAtmosphericFogComponent, USceneComponent)

public:
	UAtmosphericFogComponent() = default;
	explicit UAtmosphericFogComponent(const FObjectInitializer& ObjectInitializer) : USceneComponent(ObjectInitializer) {}
	UAtmosphericFogComponent(const UAtmosphericFogComponent& Other) = default;

	float SunMultiplier = 1.0f;
	float FogMultiplier = 1.0f;
	float DensityMultiplier = 1.0f;
};
