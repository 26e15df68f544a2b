#pragma once

// UPhysicsSettings: the project's physics settings (one default object).

#include "UObject/ObjectMacros.h"

UCLASS(config = Engine)
class UPhysicsSettings : public UObject
{
	GENERATED_BODY(UPhysicsSettings, UObject)

public:
	// Keep texture coordinates of complex collision so hit results can report them.
	UPROPERTY()
	bool bSupportUVFromHitResults = false;

	static UPhysicsSettings* Get();
};
