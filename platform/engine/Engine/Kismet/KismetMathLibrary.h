#pragma once

// UKismetMathLibrary: the math helpers gameplay code calls.

#include "CoreUObject.h"
#include "Math/Plane.h"

UCLASS()
class UKismetMathLibrary : public UObject
{
	GENERATED_BODY(UKismetMathLibrary, UObject)

public:
	// Where the segment from LineStart to LineEnd crosses APlane: T is the
	// fraction along the segment. False when the segment runs parallel to
	// the plane or ends short of it.
	static bool LinePlaneIntersection(const FVector& LineStart, const FVector& LineEnd, const FPlane& APlane, float& T, FVector& Intersection);

	// A then B: the rotation of B's quaternion times A's.
	static FRotator ComposeRotators(FRotator A, FRotator B);

	// The smallest rectangle holding the points seen along
	// SampleSurfaceNormal: its centre, its rotation (X along side X, Z along
	// the normal) and its side lengths. Fewer than two points leave the
	// outputs unwritten. No debug drawing headless.
	static void MinimumAreaRectangle(UObject* WorldContextObject, const TArray<FVector>& InVerts, const FVector& SampleSurfaceNormal,
		FVector& OutRectCenter, FRotator& OutRectRotation, float& OutSideLengthX, float& OutSideLengthY, bool bDebugDraw = false);
};
