#pragma once

// FMatrix: 4x4 floats in row-vector form: a point P maps to P * M, rows 0-2
// are the images of the X, Y and Z axes and row 3 is the translation.
// A * B applies A first, then B.

#include "Math/Axis.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/Vector4.h"

struct FMatrix
{
	float M[4][4];

	// The identity.
	constexpr FMatrix() : M{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}} {}
	explicit FMatrix(EForceInit);
	FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW);
	// Rows X, Y, Z with W 0, and the origin W with W 1.
	FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW);

	static const FMatrix Identity;

	FMatrix operator*(const FMatrix& Other) const;
	FMatrix& operator*=(const FMatrix& Other)
	{
		*this = *this * Other;
		return *this;
	}
	FMatrix operator*(float Scale) const;
	FMatrix operator+(const FMatrix& Other) const;
	bool operator==(const FMatrix& Other) const;
	bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
	bool Equals(const FMatrix& Other, float Tolerance = KINDA_SMALL_NUMBER) const;

	FVector4 TransformFVector4(const FVector4& V) const;
	FVector4 TransformPosition(const FVector& V) const { return TransformFVector4(FVector4(V, 1.0f)); }
	FVector TransformVector(const FVector& V) const { return TransformFVector4(FVector4(V, 0.0f)).ToVector(); }
	FVector InverseTransformPosition(const FVector& V) const { return Inverse().TransformPosition(V).ToVector(); }

	FMatrix GetTransposed() const;
	float Determinant() const;
	// Determinant of the upper 3x3 (negative for a mirror).
	float RotDeterminant() const;
	// The inverse; the identity for a singular matrix.
	FMatrix Inverse() const;

	FVector GetOrigin() const { return {M[3][0], M[3][1], M[3][2]}; }
	void SetOrigin(const FVector& Origin)
	{
		M[3][0] = Origin.X;
		M[3][1] = Origin.Y;
		M[3][2] = Origin.Z;
	}
	FVector GetScaledAxis(EAxis::Type Axis) const;
	void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const;
	FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
	void SetAxis(int32 Index, const FVector& Axis);
	// Lengths of the three axis rows.
	FVector GetScaleVector(float Tolerance = SMALL_NUMBER) const;

	FRotator Rotator() const;
};

inline const FMatrix FMatrix::Identity;

struct FTranslationMatrix : FMatrix
{
	explicit FTranslationMatrix(const FVector& Delta);
};

struct FScaleMatrix : FMatrix
{
	explicit FScaleMatrix(const FVector& Scale);
	explicit FScaleMatrix(float Scale) : FScaleMatrix(FVector(Scale)) {}
};

struct FRotationMatrix : FMatrix
{
	explicit FRotationMatrix(const FRotator& Rotation);
	// A rotation whose X axis is the direction of XAxis (Z stays as near up
	// as it can; along Z itself, Y is taken from X).
	static FMatrix MakeFromX(const FVector& XAxis);
};

struct FQuatRotationMatrix : FMatrix
{
	explicit FQuatRotationMatrix(const FQuat& Quat);
};

struct FRotationTranslationMatrix : FMatrix
{
	FRotationTranslationMatrix(const FRotator& Rotation, const FVector& Origin);
};

struct FScaleRotationTranslationMatrix : FMatrix
{
	FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rotation, const FVector& Origin);
};
