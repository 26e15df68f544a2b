#pragma once

// IHeadMountedDisplay: the head-mounted display the engine renders to
// (GEngine->HMDDevice; empty without one).

#include "CoreMinimal.h"

// The kind of device, by the engine's numbering.
namespace EHMDDeviceType
{
using Type = int32;
}

class IHeadMountedDisplay
{
public:
	virtual ~IHeadMountedDisplay() = default;

	virtual EHMDDeviceType::Type GetHMDDeviceType() const = 0;
	virtual bool IsHMDEnabled() const = 0;
	virtual void EnableHMD(bool bEnable) = 0;
	virtual bool IsStereoEnabled() const = 0;
	// The stereo state now in effect.
	virtual bool EnableStereo(bool bStereo) = 0;
	virtual int32 GetNumOfTrackingSensors() const = 0;
	// The rotation the tracked head pose is relative to; a device without
	// one keeps none.
	virtual FRotator GetBaseRotation() const { return FRotator::ZeroRotator; }
	virtual void SetBaseRotation(const FRotator& /*BaseRot*/) {}
};
