/*
 * Converts rotators in degrees to and from quaternions and direction vectors. Building a
 * quaternion and rotating a vector both go through FRotationMatrix, so they share one axis
 * convention. FVector's conversions start from ToOrientationRotator.
 */
#include "Math/Matrix.h"

bool FRotator::Equals(const FRotator& R, float Tolerance) const
{
	return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
		FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

FRotator::FRotator(const FQuat& Quat)
{
	*this = Quat.Rotator();
}

FQuat FRotator::Quaternion() const
{
	return FQuat(FRotationMatrix(*this));
}

FVector FRotator::Vector() const
{
	const float P = FMath::DegreesToRadians(Pitch);
	const float Y = FMath::DegreesToRadians(Yaw);
	return {FMath::Cos(P) * FMath::Cos(Y), FMath::Cos(P) * FMath::Sin(Y), FMath::Sin(P)};
}

FVector FRotator::RotateVector(const FVector& V) const
{
	return FRotationMatrix(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
	// The transpose of a pure rotation matrix is its inverse, so this undoes RotateVector.
	return FRotationMatrix(*this).GetTransposed().TransformVector(V);
}

FRotator FVector::ToOrientationRotator() const
{
	return FRotator(FMath::RadiansToDegrees(FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y))), FMath::RadiansToDegrees(FMath::Atan2(Y, X)), 0.0f);
}

FRotator FVector::Rotation() const
{
	return ToOrientationRotator();
}

FQuat FVector::ToOrientationQuat() const
{
	return ToOrientationRotator().Quaternion();
}

FVector FVector::GetClampedToMaxSize(float MaxSize) const
{
	if (MaxSize < KINDA_SMALL_NUMBER) return ZeroVector;
	const float Squared = SizeSquared();
	// Squares are compared so that a root is taken only when shrinking: (3, 4, 0) with a limit of
	// 2.5 is multiplied by 2.5 / 5.
	return Squared > MaxSize * MaxSize ? *this * (MaxSize / FMath::Sqrt(Squared)) : *this;
}
