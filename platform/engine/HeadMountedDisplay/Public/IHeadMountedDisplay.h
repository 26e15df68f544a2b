#pragma once

// IHeadMountedDisplay: the head-mounted display the engine renders to
// (GEngine->HMDDevice; empty without one). Header only: the Engine module's
// cameras read the head pose through it.

#include "CoreMinimal.h"

// Where tracked positions are measured from.
namespace EHMDTrackingOrigin
{
enum Type : uint8
{
	Floor,
	Eye
};
}

// The kind of device, by the engine's numbering.
namespace EHMDDeviceType
{
using Type = int32;
}

// Which hand a tracked controller is held in.
enum class EControllerHand : uint8
{
	Left,
	Right,
	AnyHand
};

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

	// The orientation that counts as forward: the view is the tracked head
	// under its inverse, so lowering its yaw by v turns the view by +v.
	virtual void SetBaseRotation(const FRotator& /*BaseRotation*/) {}
	virtual FRotator GetBaseRotation() const { return FRotator::ZeroRotator; }
	virtual void SetTrackingOrigin(EHMDTrackingOrigin::Type /*Origin*/) {}
	virtual EHMDTrackingOrigin::Type GetTrackingOrigin() const { return EHMDTrackingOrigin::Eye; }
	// The tracked head relative to the tracking origin, base rotation not applied.
	virtual void GetCurrentOrientationAndPosition(FQuat& CurrentOrientation, FVector& CurrentPosition)
	{
		CurrentOrientation = FQuat::Identity;
		CurrentPosition = FVector::ZeroVector;
	}
	// The tracked controller in that hand relative to the tracking origin;
	// false while it is not tracked.
	virtual bool GetControllerOrientationAndPosition(EControllerHand /*Hand*/, FRotator& /*OutOrientation*/, FVector& /*OutPosition*/) const
	{
		return false;
	}
};
