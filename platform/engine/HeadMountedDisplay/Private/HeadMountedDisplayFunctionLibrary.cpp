#include "HeadMountedDisplayFunctionLibrary.h"

#include "IHeadMountedDisplay.h"
#include "World/Engine.h"

namespace
{
IHeadMountedDisplay* Device()
{
	return GEngine && GEngine->HMDDevice.IsValid() ? GEngine->HMDDevice.Get() : nullptr;
}
}

bool UHeadMountedDisplayFunctionLibrary::IsHeadMountedDisplayEnabled()
{
	IHeadMountedDisplay* HMD = Device();
	return HMD && HMD->IsHMDEnabled();
}

bool UHeadMountedDisplayFunctionLibrary::EnableHMD(bool bEnable)
{
	IHeadMountedDisplay* HMD = Device();
	if (!HMD) return false;
	HMD->EnableHMD(bEnable);
	// Without the device there is no stereo picture either.
	if (!bEnable) HMD->EnableStereo(false);
	return true;
}

int32 UHeadMountedDisplayFunctionLibrary::GetNumOfTrackingSensors()
{
	IHeadMountedDisplay* HMD = Device();
	return HMD ? HMD->GetNumOfTrackingSensors() : 0;
}
