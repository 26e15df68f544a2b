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
	static bool LinePlaneIntersection(const FVector& LineStart, const FVector& LineEnd, const FPlane& APlane, float& T,
		FVector& Intersection);
};
