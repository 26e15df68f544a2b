#pragma once

// A head-mounted display of a given kind and number of tracking sensors,
// for tests and headless runs that play with a headset. It keeps what it
// is told (enabled, stereo, base rotation).

#include "IHeadMountedDisplay.h"

class FStandInHeadMountedDisplay : public IHeadMountedDisplay
{
public:
	FStandInHeadMountedDisplay(EHMDDeviceType::Type InDeviceType, int32 InNumTrackingSensors);

	EHMDDeviceType::Type GetHMDDeviceType() const override { return DeviceType; }
	bool IsHMDEnabled() const override { return bEnabled; }
	void EnableHMD(bool bEnable) override { bEnabled = bEnable; }
	bool IsStereoEnabled() const override { return bStereo; }
	bool EnableStereo(bool bInStereo) override;
	int32 GetNumOfTrackingSensors() const override { return NumTrackingSensors; }
	void SetBaseRotation(const FRotator& InBaseRotation) override { BaseRotation = InBaseRotation; }
	FRotator GetBaseRotation() const override { return BaseRotation; }
	void SetTrackingOrigin(EHMDTrackingOrigin::Type InOrigin) override { TrackingOrigin = InOrigin; }
	EHMDTrackingOrigin::Type GetTrackingOrigin() const override { return TrackingOrigin; }
	void GetCurrentOrientationAndPosition(FQuat& CurrentOrientation, FVector& CurrentPosition) override
	{
		CurrentOrientation = HeadOrientation;
		CurrentPosition = HeadPosition;
	}

	// Where tests and the launcher hold a controller; it is tracked from then on.
	void SetHandPose(EControllerHand Hand, const FRotator& Orientation, const FVector& Position);
	bool GetControllerOrientationAndPosition(EControllerHand Hand, FRotator& OutOrientation, FVector& OutPosition) const override;

	// Puts a device of that kind into GEngine->HMDDevice (GEngine must exist).
	static TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Install(EHMDDeviceType::Type DeviceType, int32 NumTrackingSensors);

private:
	EHMDDeviceType::Type DeviceType;
	int32 NumTrackingSensors;
	bool bEnabled = true;
	bool bStereo = false;
	FRotator BaseRotation = FRotator::ZeroRotator;
	EHMDTrackingOrigin::Type TrackingOrigin = EHMDTrackingOrigin::Eye;
	FQuat HeadOrientation = FQuat::Identity;
	FVector HeadPosition = FVector::ZeroVector;
	struct FHandPose
	{
		bool bTracked = false;
		FRotator Orientation = FRotator::ZeroRotator;
		FVector Position = FVector::ZeroVector;
	};
	FHandPose Hands[2];
};
