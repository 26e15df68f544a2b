/*
 * Builds rotations from an axis and angle, angles, matrices or vector pairs, then combines and
 * applies them. Conversions to and from FRotator go through the matrix classes, so these keep the
 * same axis and sign conventions. Applying a rotation assumes unit length, which Normalize
 * restores.
 */
#include "Math/Matrix.h"

#include "Templates/LastResultMemo.h"

FQuat::FQuat(const FVector& Axis, float AngleRad)
{
	// A quaternion stores half the angle. Axis must have unit length for the result to have it
	// too.
	const float Half = 0.5f * AngleRad;
	const float S = FMath::Sin(Half);
	X = Axis.X * S;
	Y = Axis.Y * S;
	Z = Axis.Z * S;
	W = FMath::Cos(Half);
}

FQuat::FQuat(const FRotator& Rotator)
{
	*this = FQuat(FRotationMatrix(Rotator));
}

FQuat::FQuat(const FMatrix& InM)
{
	// R is the column-vector form of the rotation (the transpose of the unit axes).
	const FVector AxisX = InM.GetUnitAxis(EAxis::X);
	const FVector AxisY = InM.GetUnitAxis(EAxis::Y);
	const FVector AxisZ = InM.GetUnitAxis(EAxis::Z);
	const float R[3][3] = {{AxisX.X, AxisY.X, AxisZ.X}, {AxisX.Y, AxisY.Y, AxisZ.Y}, {AxisX.Z, AxisY.Z, AxisZ.Z}};
	const float Trace = R[0][0] + R[1][1] + R[2][2];
	// Trace equals 4 * W * W - 1, so a positive trace means W is large enough to divide by. The
	// identity has trace 3, giving S = 0.25 and W = 1. The other branches divide by the largest of
	// X, Y and Z instead.
	if (Trace > 0.0f)
	{
		const float S = 0.5f / FMath::Sqrt(Trace + 1.0f);
		W = 0.25f / S;
		X = (R[2][1] - R[1][2]) * S;
		Y = (R[0][2] - R[2][0]) * S;
		Z = (R[1][0] - R[0][1]) * S;
	}
	else if (R[0][0] > R[1][1] && R[0][0] > R[2][2])
	{
		// S is four times X. The Max stops rounding from putting a negative number under the root.
		// A half turn about X gives S = 4 and X = 1.
		const float S = 2.0f * FMath::Sqrt(FMath::Max(1.0f + R[0][0] - R[1][1] - R[2][2], 0.0f));
		W = (R[2][1] - R[1][2]) / S;
		X = 0.25f * S;
		Y = (R[0][1] + R[1][0]) / S;
		Z = (R[0][2] + R[2][0]) / S;
	}
	else if (R[1][1] > R[2][2])
	{
		const float S = 2.0f * FMath::Sqrt(FMath::Max(1.0f + R[1][1] - R[0][0] - R[2][2], 0.0f));
		W = (R[0][2] - R[2][0]) / S;
		X = (R[0][1] + R[1][0]) / S;
		Y = 0.25f * S;
		Z = (R[1][2] + R[2][1]) / S;
	}
	else
	{
		const float S = 2.0f * FMath::Sqrt(FMath::Max(1.0f + R[2][2] - R[0][0] - R[1][1], 0.0f));
		W = (R[1][0] - R[0][1]) / S;
		X = (R[0][2] + R[2][0]) / S;
		Y = (R[1][2] + R[2][1]) / S;
		Z = 0.25f * S;
	}
	Normalize();
}

FQuat FQuat::operator*(const FQuat& Q) const
{
	// The right operand acts first when the product rotates a vector, the reverse of the matrix
	// product.
	return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X, W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
		W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
}

bool FQuat::Equals(const FQuat& Q, float Tolerance) const
{
	const bool bSame =
		FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance;
	const bool bNegated =
		FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance;
	// A quaternion and its negation describe the same rotation, so either match counts.
	return bSame || bNegated;
}

FVector FQuat::RotateVector(const FVector& V) const
{
	const FVector Q(X, Y, Z);
	// Rotates without building a matrix, for unit quaternions. A quarter turn about Z takes (1, 0,
	// 0) to (0, 1, 0): T * W adds (0, 1, 0) and the last cross product adds (-1, 0, 0).
	const FVector T = (Q ^ V) * 2.0f;
	return V + T * W + (Q ^ T);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
	return Inverse().RotateVector(V);
}

void FQuat::Normalize(float Tolerance)
{
	const float Squared = SizeSquared();
	// Too short a quaternion has no usable direction and becomes the identity.
	if (Squared >= Tolerance)
	{
		const float Scale = FMath::InvSqrt(Squared);
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		W *= Scale;
	}
	else
	{
		*this = Identity;
	}
}

FRotator FQuat::Rotator() const
{
	// Attaching components asks again and again for the rotator of one
	// relative rotation (often the identity).
	thread_local TLastResultMemo<FQuat, FRotator> Memo;
	return Memo.Get(*this, [](const FQuat& Quat) { return FQuatRotationMatrix(Quat).Rotator(); });
}

FQuat FQuat::FindBetweenVectors(const FVector& A, const FVector& B)
{
	const float NormAB = FMath::Sqrt(A.SizeSquared() * B.SizeSquared());
	// W and the cross product share the factor |A||B|, so inputs need not be unit length and
	// normalising yields the half angle. For X to Y the raw result is (0, 0, 1, 1), a quarter turn
	// about Z.
	const float W = NormAB + FVector::DotProduct(A, B);
	FQuat Result;
	if (W >= 1e-6f * NormAB)
	{
		Result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, W);
	}
	else
	{
		// Nearly opposite vectors have almost no cross product, so this makes a half turn about an
		// axis perpendicular to A. Using the larger of X and Y keeps that axis from vanishing when
		// A has little of the other.
		Result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.0f, A.X, 0.0f) : FQuat(0.0f, -A.Z, A.Y, 0.0f);
	}
	Result.Normalize();
	return Result;
}
