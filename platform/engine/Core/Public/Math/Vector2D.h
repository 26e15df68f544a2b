/*
 * Provides the two-float counterpart of FVector, with the same operator conventions: * and /
 * between vectors work by component, == is exact and Equals allows a tolerance on each axis. Both
 * products, | and ^, return a single float here. FVector can be built from one of these plus a Z.
 */
#pragma once

#include "Math/MathUtility.h"
#include "Misc/AssertionMacros.h"

struct FVector2D
{
	float X = 0.0f;
	float Y = 0.0f;

	FVector2D() = default;
	constexpr FVector2D(float InX, float InY) : X(InX), Y(InY) {}
	explicit FVector2D(EForceInit) {}

	static const FVector2D ZeroVector;
	static const FVector2D UnitVector;

	FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
	FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
	FVector2D operator*(const FVector2D& V) const { return {X * V.X, Y * V.Y}; }
	/* Both components of V must be nonzero for a finite result. */
	FVector2D operator/(const FVector2D& V) const { return {X / V.X, Y / V.Y}; }
	FVector2D operator*(float Scale) const { return {X * Scale, Y * Scale}; }
	FVector2D operator/(float Scale) const { return {X / Scale, Y / Scale}; }
	FVector2D operator-() const { return {-X, -Y}; }
	FVector2D& operator+=(const FVector2D& V)
	{
		X += V.X;
		Y += V.Y;
		return *this;
	}
	FVector2D& operator-=(const FVector2D& V)
	{
		X -= V.X;
		Y -= V.Y;
		return *this;
	}
	FVector2D& operator*=(float Scale)
	{
		X *= Scale;
		Y *= Scale;
		return *this;
	}
	FVector2D& operator/=(float Scale)
	{
		X /= Scale;
		Y /= Scale;
		return *this;
	}
	float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
	/* The Z component of the 3D cross product: (1, 0) ^ (0, 1) is 1, swapping the operands negates
	   it, and parallel vectors give 0. */
	float operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }
	bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
	bool operator!=(const FVector2D& V) const { return !(*this == V); }
	float& operator[](int32 Index)
	{
		/* Any index other than 0 would otherwise select Y. */
		check(Index >= 0 && Index < 2);
		return Index == 0 ? X : Y;
	}
	float operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 2);
		return Index == 0 ? X : Y;
	}

	static float Distance(const FVector2D& A, const FVector2D& B) { return (A - B).Size(); }

	bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
	}
	float Size() const { return FMath::Sqrt(SizeSquared()); }
	float SizeSquared() const { return X * X + Y * Y; }
	FVector2D GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float Squared = SizeSquared();
		/* Tolerance is compared with the squared length, and a square equal to it already gives
		   zero, which keeps a zero vector away from InvSqrt. For (3, 4) the square is 25, giving
		   (0.6, 0.8). */
		return Squared > Tolerance ? *this * FMath::InvSqrt(Squared) : FVector2D();
	}
};

inline const FVector2D FVector2D::ZeroVector(0.0f, 0.0f);
inline const FVector2D FVector2D::UnitVector(1.0f, 1.0f);

/* Lets the scale stand on the left, as in 2.0f * V. */
inline FVector2D operator*(float Scale, const FVector2D& V)
{
	return V * Scale;
}
