#pragma once

// UUserInterfaceSettings: the project's user interface settings. The DPI
// scale follows the viewport's shorter side, 1.0 at 1080 pixels.

#include "CoreUObject.h"
#include "Math/IntPoint.h"

UCLASS()
class UUserInterfaceSettings : public UObject
{
	GENERATED_BODY(UUserInterfaceSettings, UObject)

public:
	float GetDPIScaleBasedOnSize(FIntPoint Size) const;
};
