/*
 * Does plane, rotation and rectangle geometry for gameplay code, each function working from its
 * arguments alone. Results come back through output references, which can stay unwritten when the
 * input has no answer, so callers should set them beforehand.
 */
#include "Kismet/KismetMathLibrary.h"

DEFINE_UCLASS(UKismetMathLibrary)

bool UKismetMathLibrary::LinePlaneIntersection(
	const FVector& LineStart, const FVector& LineEnd, const FPlane& APlane, float& T, FVector& Intersection)
{
	const FVector Segment = LineEnd - LineStart;
	const FVector Normal(APlane.X, APlane.Y, APlane.Z);
	const float Along = Segment | Normal;
	if (Along == 0.0f) return false;
	// A point P lies on the plane when P | Normal equals W. For the plane Z = 5 and a segment from
	// Z = 0 to Z = 10, Along is 10 and T is 5 / 10 = 0.5. T is already written when the range test
	// below returns false; Intersection is not.
	T = (APlane.W - (LineStart | Normal)) / Along;
	if (T < 0.0f || T > 1.0f) return false;
	Intersection = LineStart + Segment * T;
	return true;
}

FRotator UKismetMathLibrary::ComposeRotators(FRotator A, FRotator B)
{
	// In a quaternion product the right-hand rotation acts first, so swapping the operands would
	// apply B before A.
	return (B.Quaternion() * A.Quaternion()).Rotator();
}

void UKismetMathLibrary::MinimumAreaRectangle(UObject* /*WorldContextObject*/, const TArray<FVector>& InVerts, const FVector& SampleSurfaceNormal,
	FVector& OutRectCenter, FRotator& OutRectRotation, float& OutSideLengthX, float& OutSideLengthY, bool /*bDebugDraw*/)
{
	const FVector Normal = SampleSurfaceNormal.GetSafeNormal();
	if (InVerts.Num() < 2 || Normal.IsZero()) return;
	// The smallest rectangle has a side along an edge of the points' hull,
	// and every hull edge joins two of the points: trying each pair finds it.
	bool bFound = false;
	float BestArea = 0.0f;
	for (int32 First = 0; First < InVerts.Num(); ++First)
	{
		for (int32 Second = First + 1; Second < InVerts.Num(); ++Second)
		{
			const FVector Edge = InVerts[Second] - InVerts[First];
			// Removing the part along the normal lays the edge flat in the rectangle's plane.
			// Coinciding points, or points one above the other along the normal, leave no
			// direction and are skipped.
			const FVector AxisX = (Edge - Normal * (Edge | Normal)).GetSafeNormal();
			if (AxisX.IsZero()) continue;
			const FVector AxisY = Normal ^ AxisX;
			float MinX = BIG_NUMBER, MaxX = -BIG_NUMBER, MinY = BIG_NUMBER, MaxY = -BIG_NUMBER;
			for (const FVector& Vertex : InVerts)
			{
				MinX = FMath::Min(MinX, Vertex | AxisX);
				MaxX = FMath::Max(MaxX, Vertex | AxisX);
				MinY = FMath::Min(MinY, Vertex | AxisY);
				MaxY = FMath::Max(MaxY, Vertex | AxisY);
			}
			const float Area = (MaxX - MinX) * (MaxY - MinY);
			if (bFound && Area >= BestArea) continue;
			bFound = true;
			BestArea = Area;
			const float Height = InVerts[0] | Normal;
			// The extents are distances along the three axes, so adding the axes scaled by them
			// gives a world position, at the height of the first point. Corners (0,0,0), (4,0,0),
			// (4,2,0), (0,2,0) with normal Z give area 8 and centre (2,1,0).
			OutRectCenter = AxisX * ((MinX + MaxX) * 0.5f) + AxisY * ((MinY + MaxY) * 0.5f) + Normal * Height;
			OutRectRotation = FMatrix(AxisX, AxisY, Normal, FVector::ZeroVector).Rotator();
			OutSideLengthX = MaxX - MinX;
			OutSideLengthY = MaxY - MinY;
		}
	}
}
