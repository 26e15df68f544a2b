/*
 * Forwards static calls to the device in GEngine->HMDDevice, which is looked up anew on each call,
 * so it may come or go in between. Only the head pose is computed here, from the device's raw pose
 * and its base rotation.
 */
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

void UHeadMountedDisplayFunctionLibrary::SetTrackingOrigin(EHMDTrackingOrigin::Type Origin)
{
	if (IHeadMountedDisplay* HMD = Device()) HMD->SetTrackingOrigin(Origin);
}

void UHeadMountedDisplayFunctionLibrary::GetOrientationAndPosition(FRotator& DeviceRotation, FVector& DevicePosition)
{
	// Set first, so that a missing or disabled device yields a zero pose.
	DeviceRotation = FRotator::ZeroRotator;
	DevicePosition = FVector::ZeroVector;
	IHeadMountedDisplay* HMD = Device();
	if (!HMD || !HMD->IsHMDEnabled()) return;
	FQuat Orientation;
	FVector Position;
	HMD->GetCurrentOrientationAndPosition(Orientation, Position);
	// The base rotation is what counts as forward: the view turns against it.
	const FQuat Base = HMD->GetBaseRotation().Quaternion().Inverse();
	// With yaw alone, a head at 30 degrees and a base of 10 give 20; a base of -10 gives 40.
	DeviceRotation = (Base * Orientation).Rotator();
	DevicePosition = Base.RotateVector(Position);
}
