#pragma once

// FRotator: Pitch, Yaw and Roll in degrees. Pitch raises the forward axis
// toward up, Yaw turns it toward right, Roll lowers the right axis; applied
// as roll, then pitch, then yaw.

#include "Math/Vector.h"

struct FQuat;

struct FRotator
{
	float Pitch = 0.0f;
	float Yaw = 0.0f;
	float Roll = 0.0f;

	FRotator() = default;
	constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	explicit constexpr FRotator(float InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
	explicit FRotator(EForceInit) {}
	explicit FRotator(const FQuat& Quat);

	static const FRotator ZeroRotator;

	FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
	FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
	FRotator operator*(float Scale) const { return {Pitch * Scale, Yaw * Scale, Roll * Scale}; }
	FRotator& operator+=(const FRotator& R)
	{
		Pitch += R.Pitch;
		Yaw += R.Yaw;
		Roll += R.Roll;
		return *this;
	}
	FRotator& operator-=(const FRotator& R)
	{
		Pitch -= R.Pitch;
		Yaw -= R.Yaw;
		Roll -= R.Roll;
		return *this;
	}
	bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	bool operator!=(const FRotator& R) const { return !(*this == R); }

	// Equal as angles: compares each axis after unwinding the difference.
	bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const;
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const { return Equals(ZeroRotator, Tolerance); }

	static float NormalizeAxis(float Angle) { return FMath::UnwindDegrees(Angle); }

	FQuat Quaternion() const;
	// The forward axis after the rotation.
	FVector Vector() const;
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
};

inline const FRotator FRotator::ZeroRotator(0.0f, 0.0f, 0.0f);
