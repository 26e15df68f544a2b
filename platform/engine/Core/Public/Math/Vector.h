/*
 * Provides the three-float vector used for positions, directions and scales. Products and
 * quotients of two vectors work by component; | is the dot product and ^ the cross product, and
 * both bind more loosely than + and ==, so they need parentheses in larger expressions. Comparison
 * with == is exact, while Equals and IsNearlyZero allow a tolerance on each axis. The normalising
 * methods work from SizeSquared, so their tolerances apply to the squared length.
 */
#pragma once

// FVector: a point or direction. X forward, Y right, Z up (a left-handed frame).

#include "Math/MathUtility.h"
#include "Math/Vector2D.h"
#include "Templates/TypeHash.h"
#include "Misc/AssertionMacros.h"

// Forward declarations are enough for the return types below; Rotator.h includes this header, so
// including it here would be circular.
struct FRotator;
struct FQuat;

struct FVector
{
	float X = 0.0f;
	float Y = 0.0f;
	float Z = 0.0f;

	FVector() = default;
	constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
	// Explicit, so that a lone float does not silently turn into a vector with three equal
	// components.
	explicit constexpr FVector(float InF) : X(InF), Y(InF), Z(InF) {}
	FVector(const FVector2D& V, float InZ) : X(V.X), Y(V.Y), Z(InZ) {}
	// The argument only selects this overload; the member initialisers supply the zeros.
	explicit FVector(EForceInit) {}

	static const FVector ZeroVector;
	static const FVector OneVector;
	static const FVector UpVector;
	static const FVector ForwardVector;
	static const FVector RightVector;

	FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
	FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
	FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
	FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
	FVector operator+(float Bias) const { return {X + Bias, Y + Bias, Z + Bias}; }
	FVector operator-(float Bias) const { return {X - Bias, Y - Bias, Z - Bias}; }
	FVector operator*(float Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
	FVector operator/(float Scale) const { return {X / Scale, Y / Scale, Z / Scale}; }
	FVector operator-() const { return {-X, -Y, -Z}; }
	FVector& operator+=(const FVector& V)
	{
		X += V.X;
		Y += V.Y;
		Z += V.Z;
		return *this;
	}
	FVector& operator-=(const FVector& V)
	{
		X -= V.X;
		Y -= V.Y;
		Z -= V.Z;
		return *this;
	}
	FVector& operator*=(const FVector& V)
	{
		X *= V.X;
		Y *= V.Y;
		Z *= V.Z;
		return *this;
	}
	FVector& operator*=(float Scale)
	{
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		return *this;
	}
	FVector& operator/=(float Scale)
	{
		X /= Scale;
		Y /= Scale;
		Z /= Scale;
		return *this;
	}
	// Dot product.
	float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// Cross product.
	FVector operator^(const FVector& V) const { return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X}; }
	bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	bool operator!=(const FVector& V) const { return !(*this == V); }
	float& operator[](int32 Index)
	{
		// Without this check, an index outside the range would fall through to Z.
		check(Index >= 0 && Index < 3);
		return Index == 0 ? X : (Index == 1 ? Y : Z);
	}
	float operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 3);
		return Index == 0 ? X : (Index == 1 ? Y : Z);
	}

	static float DotProduct(const FVector& A, const FVector& B) { return A | B; }
	static float Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }
	// Saves the square root; compare the result with a squared distance, so 25 for a range of 5.
	static float DistSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }

	bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}
	bool IsZero() const { return X == 0.0f && Y == 0.0f && Z == 0.0f; }
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		// Tests each axis, not the length, so a vector can pass with a length somewhat above
		// Tolerance.
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	float Size() const { return FMath::Sqrt(SizeSquared()); }
	float SizeSquared() const { return X * X + Y * Y + Z * Z; }
	// Signed maximum: (-5, 1, 2) gives 2, whereas GetAbsMax gives 5.
	float GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	float GetAbsMax() const { return FMath::Max(FMath::Max(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	float GetAbsMin() const { return FMath::Min(FMath::Min(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	FVector GetAbs() const { return {FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)}; }
	FVector ComponentMin(const FVector& V) const { return {FMath::Min(X, V.X), FMath::Min(Y, V.Y), FMath::Min(Z, V.Z)}; }
	FVector ComponentMax(const FVector& V) const { return {FMath::Max(X, V.X), FMath::Max(Y, V.Y), FMath::Max(Z, V.Z)}; }

	// Unit vector, or zero when the length is (nearly) zero.
	FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float Squared = SizeSquared();
		// A vector of exactly unit squared length is returned unchanged, with no further rounding.
		if (Squared == 1.0f) return *this;
		// The default tolerance of 1e-8 on the square means lengths below about 1e-4 give zero.
		// For (3, 0, 4) the square is 25 and the scale 0.2, giving (0.6, 0, 0.8).
		return Squared < Tolerance ? ZeroVector : *this * FMath::InvSqrt(Squared);
	}
	bool Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float Squared = SizeSquared();
		// On failure the vector keeps its old value, unlike GetSafeNormal, which returns zero;
		// callers must look at the result.
		if (Squared <= Tolerance) return false;
		*this *= FMath::InvSqrt(Squared);
		return true;
	}
	FVector GetClampedToMaxSize(float MaxSize) const;

	// The rotation (no roll) that points the forward axis along this direction.
	FRotator ToOrientationRotator() const;
	FRotator Rotation() const;
	FQuat ToOrientationQuat() const;
};

inline const FVector FVector::ZeroVector(0.0f, 0.0f, 0.0f);
inline const FVector FVector::OneVector(1.0f, 1.0f, 1.0f);
inline const FVector FVector::UpVector(0.0f, 0.0f, 1.0f);
inline const FVector FVector::ForwardVector(1.0f, 0.0f, 0.0f);
inline const FVector FVector::RightVector(0.0f, 1.0f, 0.0f);

inline FVector operator*(float Scale, const FVector& V)
{
	return V * Scale;
}

inline uint32 GetTypeHash(const FVector& V)
{
	// Covers the same three components that operator== compares.
	return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
}
