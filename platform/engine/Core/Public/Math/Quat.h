#pragma once

// FQuat: a unit quaternion; Q1 * Q2 rotates by Q2 first, then by Q1.

#include "Math/Rotator.h"

struct FMatrix;

struct FQuat
{
	float X = 0.0f;
	float Y = 0.0f;
	float Z = 0.0f;
	float W = 1.0f;

	FQuat() = default;
	constexpr FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	explicit FQuat(EForceInit) : W(0.0f) {}
	// Rotation of AngleRad radians about the unit vector Axis.
	FQuat(const FVector& Axis, float AngleRad);
	explicit FQuat(const FRotator& Rotator);
	// The rotation part of M (rows taken as unit axes).
	explicit FQuat(const FMatrix& M);

	static const FQuat Identity;

	FQuat operator*(const FQuat& Q) const;
	FQuat& operator*=(const FQuat& Q)
	{
		*this = *this * Q;
		return *this;
	}
	FVector operator*(const FVector& V) const { return RotateVector(V); }
	bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const FQuat& Q) const { return !(*this == Q); }
	// Same rotation within Tolerance (q and -q are the same rotation).
	bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const;

	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
	FQuat Inverse() const { return {-X, -Y, -Z, W}; }
	float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	void Normalize(float Tolerance = SMALL_NUMBER);

	FRotator Rotator() const;
	FVector GetAxisX() const { return RotateVector(FVector(1.0f, 0.0f, 0.0f)); }
	FVector GetAxisY() const { return RotateVector(FVector(0.0f, 1.0f, 0.0f)); }
	FVector GetAxisZ() const { return RotateVector(FVector(0.0f, 0.0f, 1.0f)); }
	FVector GetForwardVector() const { return GetAxisX(); }
	FVector GetRightVector() const { return GetAxisY(); }
	FVector GetUpVector() const { return GetAxisZ(); }

	// The shortest rotation taking the direction of A to that of B (a half
	// turn about some axis normal to A when they are opposite).
	static FQuat FindBetweenVectors(const FVector& A, const FVector& B);
	// B * Alpha + A * s(1 - Alpha), s the sign of A . B (1 when it is 0):
	// neither normalised nor clamped, so Alpha above 1 overshoots.
	static FQuat FastLerp(const FQuat& A, const FQuat& B, float Alpha)
	{
		const float Dot = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
		const float Scale = (Dot >= 0.0f ? 1.0f : -1.0f) * (1.0f - Alpha);
		return {B.X * Alpha + A.X * Scale, B.Y * Alpha + A.Y * Scale, B.Z * Alpha + A.Z * Scale, B.W * Alpha + A.W * Scale};
	}
};

inline const FQuat FQuat::Identity(0.0f, 0.0f, 0.0f, 1.0f);
