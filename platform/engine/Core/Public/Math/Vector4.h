/*
 * Four floats with componentwise arithmetic and exact, tolerance-free comparison, made from an
 * FVector plus W and turned back into one by dropping W.
 */
#pragma once

#include "Math/Vector.h"

struct FVector4
{
	float X = 0.0f;
	float Y = 0.0f;
	float Z = 0.0f;
	float W = 0.0f;

	FVector4() = default;
	constexpr FVector4(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	/* Not explicit, so an FVector converts by itself, with W = 1, where an FVector4 is expected. */
	FVector4(const FVector& V, float InW = 1.0f) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}

	FVector4 operator+(const FVector4& V) const { return {X + V.X, Y + V.Y, Z + V.Z, W + V.W}; }
	FVector4 operator-(const FVector4& V) const { return {X - V.X, Y - V.Y, Z - V.Z, W - V.W}; }
	FVector4 operator*(float Scale) const { return {X * Scale, Y * Scale, Z * Scale, W * Scale}; }
	bool operator==(const FVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
	bool operator!=(const FVector4& V) const { return !(*this == V); }
	float& operator[](int32 Index)
	{
		check(Index >= 0 && Index < 4);
		/* Steps through memory from X, so the four floats must stay adjacent and in this order. */
		return (&X)[Index];
	}
	float operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 4);
		return (&X)[Index];
	}
	FVector ToVector() const { return {X, Y, Z}; }
};
