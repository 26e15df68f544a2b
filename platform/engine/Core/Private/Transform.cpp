#include "Math/Transform.h"
#include "Templates/LastResultMemo.h"

#include <cstring>

namespace
{
// A unit axis for a row that has (nearly) no length: completes the frame from the other two.
FVector CompleteAxis(const FVector& A, const FVector& B)
{
	const FVector Cross = A ^ B;
	return Cross.IsNearlyZero() ? FVector::ZeroVector : Cross.GetSafeNormal();
}

// The inverse matrix of a transform, kept for the transform asked for last:
// siblings placed one after the other ask for their parent's again and again.
const FMatrix& InverseMatrixWithScale(const FTransform& Transform)
{
	static_assert(sizeof(FTransform) == sizeof(FQuat) + 2 * sizeof(FVector), "a transform has no padding");
	thread_local TLastResultMemo<FTransform, FMatrix> Memo;
	return Memo.Get(Transform, [](const FTransform& Key) { return Key.ToMatrixWithScale().Inverse(); });
}
}

void FTransform::SetFromMatrix(const FMatrix& InMatrix)
{
	FVector Axes[3];
	InMatrix.GetScaledAxes(Axes[0], Axes[1], Axes[2]);
	Scale3D = InMatrix.GetScaleVector();
	if (InMatrix.RotDeterminant() < 0.0f) Scale3D.X = -Scale3D.X;

	for (int32 I = 0; I < 3; ++I)
	{
		if (Scale3D[I] != 0.0f) Axes[I] /= Scale3D[I];
	}
	// Degenerate (zero-scale) axes get a direction that keeps the frame right-handed.
	if (Scale3D.X == 0.0f) Axes[0] = CompleteAxis(Axes[1], Axes[2]);
	if (Scale3D.Y == 0.0f) Axes[1] = CompleteAxis(Axes[2], Axes[0]);
	if (Scale3D.Z == 0.0f) Axes[2] = CompleteAxis(Axes[0], Axes[1]);
	if (Axes[0].IsNearlyZero() || Axes[1].IsNearlyZero() || Axes[2].IsNearlyZero())
	{
		Rotation = FQuat::Identity;
	}
	else
	{
		Rotation = FQuat(FMatrix(Axes[0], Axes[1], Axes[2], FVector::ZeroVector));
	}
	Translation = InMatrix.GetOrigin();
}

FMatrix FTransform::ToMatrixWithScale() const
{
	// Each row of the rotation times its scale, in place: every move of a part asks for this more than once.
	FMatrix Result = FQuatRotationMatrix(Rotation);
	for (int32 I = 0; I < 3; ++I)
		for (int32 J = 0; J < 3; ++J) Result.M[I][J] *= Scale3D[I];
	Result.SetOrigin(Translation);
	return Result;
}

FMatrix FTransform::ToInverseMatrixWithScale() const
{
	return InverseMatrixWithScale(*this);
}

FTransform FTransform::operator*(const FTransform& Other) const
{
	const bool bSimpleScale = Scale3D.X > 0.0f && Scale3D.X == Scale3D.Y && Scale3D.Y == Scale3D.Z && Other.Scale3D.X > 0.0f &&
		Other.Scale3D.X == Other.Scale3D.Y && Other.Scale3D.Y == Other.Scale3D.Z;
	if (bSimpleScale)
	{
		// Uniform positive scales compose exactly without going through a matrix.
		return FTransform(Other.Rotation * Rotation, Other.TransformPosition(Translation), Scale3D * Other.Scale3D);
	}
	return FTransform(ToMatrixWithScale() * Other.ToMatrixWithScale());
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
	// Through matrices: the inverse of a non-uniformly scaled transform is not
	// a scale-then-rotate transform, but this product usually is.
	return FTransform(ToMatrixWithScale() * InverseMatrixWithScale(Other));
}

bool FTransform::IsBitwiseEqual(const FTransform& Other) const
{
	return std::memcmp(&Rotation, &Other.Rotation, sizeof(FQuat)) == 0 && std::memcmp(&Translation, &Other.Translation, sizeof(FVector)) == 0 &&
		std::memcmp(&Scale3D, &Other.Scale3D, sizeof(FVector)) == 0;
}

bool FTransform::Equals(const FTransform& Other, float Tolerance) const
{
	return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) && Scale3D.Equals(Other.Scale3D, Tolerance);
}

namespace
{
FVector SafeDivide(const FVector& V, const FVector& Scale)
{
	return {Scale.X != 0.0f ? V.X / Scale.X : 0.0f, Scale.Y != 0.0f ? V.Y / Scale.Y : 0.0f, Scale.Z != 0.0f ? V.Z / Scale.Z : 0.0f};
}
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
	return SafeDivide(Rotation.UnrotateVector(V - Translation), Scale3D);
}

FVector FTransform::GetUnitAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X:
		return Rotation.GetAxisX();
	case EAxis::Y:
		return Rotation.GetAxisY();
	case EAxis::Z:
		return Rotation.GetAxisZ();
	default:
		return FVector::ZeroVector;
	}
}
