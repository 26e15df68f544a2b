#pragma once

// Geometry of line traces and overlap tests against simple shapes in world space.

#include "Components/CollisionShape.h"

namespace CollisionMath
{
// A line from Start to End against a shape. On a hit: OutTime is the
// fraction of the way to the hit, OutNormal the outward surface normal
// there. A line that starts inside the shape hits at time 0 with
// bOutStartInside set and the normal against the line. A zero-length line
// never hits.
bool LineShape(
	const FVector& Start, const FVector& End, const FWorldCollisionShape& Shape, float& OutTime, FVector& OutNormal, bool& bOutStartInside);

// True when the two shapes intersect or touch.
bool ShapesOverlap(const FWorldCollisionShape& A, const FWorldCollisionShape& B);

// Closest distance between the segments P0-P1 and Q0-Q1.
float SegmentSegmentDistance(const FVector& P0, const FVector& P1, const FVector& Q0, const FVector& Q1);
float PointSegmentDistance(const FVector& Point, const FVector& A, const FVector& B);
}
