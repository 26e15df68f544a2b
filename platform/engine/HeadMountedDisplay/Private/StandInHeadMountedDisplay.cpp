/*
 * Keeps a display's state in memory and answers queries from it. Install shares the device between
 * GEngine->HMDDevice and the caller, who can then pose the hands through SetHandPose for the
 * engine side to read back.
 */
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
	// Takes the place of a device installed earlier.
	GEngine->HMDDevice = Device;
	return Device;
}

void FStandInHeadMountedDisplay::SetHandPose(EControllerHand Hand, const FRotator& Orientation, const FVector& Position)
{
	// AnyHand names no single slot to store into, so it is ignored.
	if (Hand == EControllerHand::AnyHand) return;
	FHandPose& Pose = Hands[Hand == EControllerHand::Left ? 0 : 1];
	Pose.bTracked = true;
	Pose.Orientation = Orientation;
	Pose.Position = Position;
}

bool FStandInHeadMountedDisplay::GetControllerOrientationAndPosition(EControllerHand Hand, FRotator& OutOrientation, FVector& OutPosition) const
{
	// Any hand answers with the first tracked one.
	for (int32 Index = 0; Index < 2; ++Index)
	{
		// Relies on Left being 0 and Right being 1, the same order as the slots. With AnyHand the
		// left hand wins when both are tracked.
		const bool bAsked = Hand == EControllerHand::AnyHand || static_cast<int32>(Hand) == Index;
		if (!bAsked || !Hands[Index].bTracked) continue;
		OutOrientation = Hands[Index].Orientation;
		OutPosition = Hands[Index].Position;
		return true;
	}
	// The outputs are left untouched here.
	return false;
}
