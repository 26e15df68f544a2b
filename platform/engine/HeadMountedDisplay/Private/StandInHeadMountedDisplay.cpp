#include "StandInHeadMountedDisplay.h"

#include "World/Engine.h"

FStandInHeadMountedDisplay::FStandInHeadMountedDisplay(EHMDDeviceType::Type InDeviceType, int32 InNumTrackingSensors)
	: DeviceType(InDeviceType), NumTrackingSensors(InNumTrackingSensors)
{
}

bool FStandInHeadMountedDisplay::EnableStereo(bool bInStereo)
{
	// A disabled device shows nothing in stereo.
	bStereo = bInStereo && bEnabled;
	return bStereo;
}

TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> FStandInHeadMountedDisplay::Install(
	EHMDDeviceType::Type DeviceType, int32 NumTrackingSensors)
{
	checkf(GEngine, TEXT("a head-mounted display needs the engine"));
	TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Device =
		MakeShareable(new FStandInHeadMountedDisplay(DeviceType, NumTrackingSensors));
	GEngine->HMDDevice = Device;
	return Device;
}
