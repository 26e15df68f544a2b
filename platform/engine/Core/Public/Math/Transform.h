#pragma once

// FTransform: scale, then rotation, then translation. A * B applies A first,
// then B (the transform of a child relative to its parent, times the
// parent's world transform, is the child's world transform).

#include "Math/Matrix.h"

struct FTransform
{
	FTransform() = default;
	explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
	explicit FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
	explicit FTransform(const FRotator& InRotation) : Rotation(InRotation) {}
	FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.0f))
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.0f))
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	explicit FTransform(const FMatrix& InMatrix) { SetFromMatrix(InMatrix); }

	static const FTransform Identity;

	// Scale from the lengths of the axis rows (a negative determinant makes
	// the X scale negative), rotation from the normalised axes, translation
	// from row 3. Shear is dropped.
	void SetFromMatrix(const FMatrix& InMatrix);
	FMatrix ToMatrixWithScale() const;
	// The inverse of ToMatrixWithScale (kept for the transform asked for last).
	FMatrix ToInverseMatrixWithScale() const;

	FTransform operator*(const FTransform& Other) const;
	FTransform& operator*=(const FTransform& Other)
	{
		*this = *this * Other;
		return *this;
	}
	// The transform that, applied before Other, gives this one.
	FTransform GetRelativeTransform(const FTransform& Other) const;
	// This transform becomes its GetRelativeTransform(ParentTransform).
	void SetToRelativeTransform(const FTransform& ParentTransform) { *this = GetRelativeTransform(ParentTransform); }
	bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;
	// Bit for bit the same rotation, translation and scale (what a result
	// worked out from a transform may be kept for).
	bool IsBitwiseEqual(const FTransform& Other) const;

	FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(V * Scale3D) + Translation; }
	FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(V * Scale3D); }
	FVector InverseTransformPosition(const FVector& V) const;

	FVector GetLocation() const { return Translation; }
	FVector GetTranslation() const { return Translation; }
	void SetTranslation(const FVector& V) { Translation = V; }
	FQuat GetRotation() const { return Rotation; }
	void SetRotation(const FQuat& Q) { Rotation = Q; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	FVector GetScale3D() const { return Scale3D; }
	void SetScale3D(const FVector& V) { Scale3D = V; }
	FVector GetUnitAxis(EAxis::Type Axis) const;

private:
	FQuat Rotation{0.0f, 0.0f, 0.0f, 1.0f};
	FVector Translation{0.0f, 0.0f, 0.0f};
	FVector Scale3D{1.0f, 1.0f, 1.0f};
};

inline const FTransform FTransform::Identity;
