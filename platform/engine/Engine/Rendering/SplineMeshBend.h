#pragma once

// Bends a mesh shape along one Hermite segment, as a spline mesh with the
// forward axis X draws it: a vertex's X, taken over the shape's X range,
// is the curve's parameter (0 at the smallest X, 1 at the largest); the
// vertex goes to the curve's point there, its Y and Z across the curve in
// the plane normal to the curve's direction, scaled by the cross-section
// scale between the start's and the end's (linearly). Across the curve, Y
// follows up x direction and Z the direction x that, with up the Z axis
// (the X axis where the curve runs along Z), so a straight segment along +X
// leaves the shape as it is.

#include "Rendering/MeshShape.h"

struct FSplineMeshSegment
{
	FVector StartPosition = FVector::ZeroVector;
	FVector StartTangent = FVector::ZeroVector;
	FVector EndPosition = FVector::ZeroVector;
	FVector EndTangent = FVector::ZeroVector;
	FVector2D StartScale = FVector2D(1.0f, 1.0f);
	FVector2D EndScale = FVector2D(1.0f, 1.0f);

	bool operator==(const FSplineMeshSegment& Other) const
	{
		return StartPosition == Other.StartPosition && StartTangent == Other.StartTangent && EndPosition == Other.EndPosition &&
			EndTangent == Other.EndTangent && StartScale == Other.StartScale && EndScale == Other.EndScale;
	}
	bool operator!=(const FSplineMeshSegment& Other) const { return !(*this == Other); }

	// The curve's point and its derivative at Alpha in [0, 1].
	FVector PositionAt(float Alpha) const;
	FVector DerivativeAt(float Alpha) const;
};

namespace SplineMeshBend
{
FMeshShape Bend(const FMeshShape& Straight, const FSplineMeshSegment& Segment);
}
