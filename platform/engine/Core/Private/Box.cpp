/*
 * Implements axis-aligned boxes and the combined box and sphere bounds built on them. Boxes grow
 * by points or other boxes, with IsValid marking whether anything is in them yet. Transforms move
 * the centre and compute a new half extent around it, so results stay axis-aligned. Where two
 * sphere radii would both enclose the contents, the smaller is kept.
 */
#include "Math/BoxSphereBounds.h"
#include "Math/Transform.h"

FBox::FBox(const FVector* Points, int32 Count)
{
	for (int32 I = 0; I < Count; ++I) *this += Points[I];
}

FBox& FBox::operator+=(const FVector& Point)
{
	if (IsValid)
	{
		Min = Min.ComponentMin(Point);
		Max = Max.ComponentMax(Point);
	}
	else
	{
		// The first point sets both corners; taking the minimum and maximum with the old ones
		// would pull their values into the box.
		Min = Max = Point;
		IsValid = true;
	}
	return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
	if (!Other.IsValid) return *this;
	if (IsValid)
	{
		Min = Min.ComponentMin(Other.Min);
		Max = Max.ComponentMax(Other.Max);
	}
	else
	{
		*this = Other;
	}
	return *this;
}

bool FBox::Intersect(const FBox& Other) const
{
	// The comparisons are strict, so boxes that only touch at a face count as intersecting.
	return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y || Min.Z > Other.Max.Z || Other.Min.Z > Max.Z);
}

namespace
{
// Half extent of the box around a box of half extent E after the linear part of M.
FVector TransformExtent(const FMatrix& M, const FVector& E)
{
	FVector Result;
	for (int32 J = 0; J < 3; ++J)
	{
		// Absolute values take the farthest corner on each axis without visiting all eight: a
		// quarter turn about Z makes (2, 1, 1) into (1, 2, 1).
		Result[J] = FMath::Abs(M.M[0][J]) * E.X + FMath::Abs(M.M[1][J]) * E.Y + FMath::Abs(M.M[2][J]) * E.Z;
	}
	return Result;
}
}

FBox FBox::TransformBy(const FMatrix& M) const
{
	if (!IsValid) return FBox();
	const FVector Center = M.TransformPosition(GetCenter()).ToVector();
	const FVector Extent = TransformExtent(M, GetExtent());
	return FBox(Center - Extent, Center + Extent);
}

FBox FBox::TransformBy(const FTransform& T) const
{
	return TransformBy(T.ToMatrixWithScale());
}

FBoxSphereBounds::FBoxSphereBounds(const FBox& Box) : Origin(Box.GetCenter()), BoxExtent(Box.GetExtent()), SphereRadius(Box.GetExtent().Size())
{
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FMatrix& M) const
{
	FBoxSphereBounds Result;
	Result.Origin = M.TransformPosition(Origin).ToVector();
	Result.BoxExtent = TransformExtent(M, BoxExtent);
	const float MaxAxisScale = M.GetScaleVector().GetMax();
	// The scaled sphere and the one around the new box both enclose the contents.
	Result.SphereRadius = FMath::Min(SphereRadius * MaxAxisScale, Result.BoxExtent.Size());
	return Result;
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FTransform& T) const
{
	return TransformBy(T.ToMatrixWithScale());
}

FBoxSphereBounds FBoxSphereBounds::TurnBy(const FQuat& Rotation, const FVector& Scale3D) const
{
	// Zero translation leaves only rotation and scale, so Origin is turned about the coordinate
	// origin.
	const FMatrix M = FTransform(Rotation, FVector::ZeroVector, Scale3D).ToMatrixWithScale();
	FBoxSphereBounds Result = TransformBy(M);
	// The sums FMatrix::TransformPosition makes before it adds the translation, in its order.
	for (int32 J = 0; J < 3; ++J) Result.Origin[J] = Origin.X * M.M[0][J] + Origin.Y * M.M[1][J] + Origin.Z * M.M[2][J];
	return Result;
}

FBoxSphereBounds FBoxSphereBounds::operator+(const FBoxSphereBounds& Other) const
{
	FBox Box = GetBox();
	Box += Other.GetBox();
	FBoxSphereBounds Result(Box);
	// Each radius reaches from the merged centre to the far side of one sphere. Unit boxes at X 0
	// and 4 with radius 1 need 2 + 1 = 3, less than the merged box's diagonal of about 3.32, so 3
	// is kept.
	const float RadiusA = (Origin - Result.Origin).Size() + SphereRadius;
	const float RadiusB = (Other.Origin - Result.Origin).Size() + Other.SphereRadius;
	Result.SphereRadius = FMath::Min(Result.SphereRadius, FMath::Max(RadiusA, RadiusB));
	return Result;
}
