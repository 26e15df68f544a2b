#pragma once

// What a world query can take. Embree refuses rays whose origin or
// direction reaches past about 1.8e18 on an axis (it asserts on them), and
// the query index's boxes and slab tests are single precision: a segment,
// a box or a transformed line past this bound, or not finite at all, can
// meet nothing, and is answered "no hit" before it reaches either.

#include "CoreMinimal.h"

#include <cmath>

namespace WorldQueryLimits
{
// The largest coordinate, or length along an axis, a query takes.
constexpr float MaxCoordinate = 1e18f;

inline bool Holds(float Value)
{
	// False for NaN as well.
	return std::fabs(Value) <= MaxCoordinate;
}

inline bool Holds(const FVector& Point)
{
	return Holds(Point.X) && Holds(Point.Y) && Holds(Point.Z);
}

// Both ends, and the way from one to the other.
inline bool HoldsSegment(const FVector& Start, const FVector& End)
{
	return Holds(Start) && Holds(End) && Holds(End - Start);
}
}
