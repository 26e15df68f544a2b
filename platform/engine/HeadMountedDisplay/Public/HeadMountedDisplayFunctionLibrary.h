#pragma once

// The head-mounted display calls of blueprints and game code; each does
// nothing (or answers 0 / false) without a device.

#include "CoreMinimal.h"
#include "IHeadMountedDisplay.h"

class UHeadMountedDisplayFunctionLibrary
{
public:
	static bool EnableHMD(bool bEnable);
	static int32 GetNumOfTrackingSensors();
	static void SetTrackingOrigin(EHMDTrackingOrigin::Type Origin);
	// The tracked head with the base rotation applied.
	static void GetOrientationAndPosition(FRotator& DeviceRotation, FVector& DevicePosition);
};
