#pragma once

// FPlane: the points P with (P | Normal) == W; also a matrix row of four floats.

#include "Math/Vector.h"

struct FPlane : public FVector
{
	float W = 0.0f;

	FPlane() = default;
	constexpr FPlane(float InX, float InY, float InZ, float InW) : FVector(InX, InY, InZ), W(InW) {}
	FPlane(const FVector& Normal, float InW) : FVector(Normal), W(InW) {}
	FPlane(const FVector& Base, const FVector& Normal) : FVector(Normal), W(Base | Normal) {}

	bool operator==(const FPlane& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
	bool operator!=(const FPlane& V) const { return !(*this == V); }
};
