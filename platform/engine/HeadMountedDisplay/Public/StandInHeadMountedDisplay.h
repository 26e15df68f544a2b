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
	FRotator GetBaseRotation() const override { return BaseRotation; }
	void SetBaseRotation(const FRotator& BaseRot) override { BaseRotation = BaseRot; }

	// Puts a device of that kind into GEngine->HMDDevice (GEngine must exist).
	static TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Install(EHMDDeviceType::Type DeviceType, int32 NumTrackingSensors);

private:
	EHMDDeviceType::Type DeviceType;
	int32 NumTrackingSensors;
	bool bEnabled = true;
	bool bStereo = false;
	FRotator BaseRotation = FRotator::ZeroRotator;
};
