#pragma once

// UUserInterfaceSettings: the project's user interface settings. The DPI
// scale follows the viewport's shorter side through the DPI curve of the
// content manifest's project section ("dpiCurve": [[shorter side, scale],
// ...], linear between keys, flat beyond them); without one, 1.0 at 1080
// pixels and proportional to the side.

#include "CoreUObject.h"
#include "Math/IntPoint.h"

UCLASS()
class UUserInterfaceSettings : public UObject
{
	GENERATED_BODY(UUserInterfaceSettings, UObject)

public:
	float GetDPIScaleBasedOnSize(FIntPoint Size) const;
};
