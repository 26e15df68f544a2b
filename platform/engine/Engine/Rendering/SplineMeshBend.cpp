/*
 * Evaluates a cubic Hermite segment and carries a mesh shape's vertices and normals onto it. Bend
 * collects the distinct X values, has SliceAt build a frame of position, axes and scale for each,
 * then places every vertex by the frame of its own X. The straight shape is only read; the result
 * is a changed copy.
 */
#include "Rendering/SplineMeshBend.h"

#include <algorithm>
#include <vector>

FVector FSplineMeshSegment::PositionAt(float A) const
{
	const float A2 = A * A;
	const float A3 = A2 * A;
	return StartPosition * (2.0f * A3 - 3.0f * A2 + 1.0f) + StartTangent * (A3 - 2.0f * A2 + A) + EndTangent * (A3 - A2) +
		EndPosition * (-2.0f * A3 + 3.0f * A2);
}

FVector FSplineMeshSegment::DerivativeAt(float A) const
{
	const float A2 = A * A;
	return StartPosition * (6.0f * A2 - 6.0f * A) + StartTangent * (3.0f * A2 - 4.0f * A + 1.0f) + EndTangent * (3.0f * A2 - 2.0f * A) +
		EndPosition * (-6.0f * A2 + 6.0f * A);
}

namespace
{
struct FSlice
{
	FVector Location;
	FVector Forward;
	FVector Right;
	FVector Up;
	FVector2D Scale;
};

FSlice SliceAt(const FSplineMeshSegment& Segment, float Alpha)
{
	FSlice Slice;
	Slice.Location = Segment.PositionAt(Alpha);
	Slice.Forward = Segment.DerivativeAt(Alpha).GetSafeNormal();
	// A segment without tangents and length has no direction of its own.
	if (Slice.Forward.IsZero()) Slice.Forward = (Segment.EndPosition - Segment.StartPosition).GetSafeNormal();
	if (Slice.Forward.IsZero()) Slice.Forward = FVector(1.0f, 0.0f, 0.0f);
	// Up x forward: for forward +X this gives +Y, and forward x right below then gives +Z, so a
	// straight run keeps the shape's axes.
	FVector Right = FVector(0.0f, 0.0f, 1.0f) ^ Slice.Forward;
	// Forward has unit length, so this catches a curve within about 0.001 radians of Z, where the
	// first cross product is too short to give a steady direction.
	if (Right.SizeSquared() < 1e-6f) Right = FVector(1.0f, 0.0f, 0.0f) ^ Slice.Forward;
	Slice.Right = Right.GetSafeNormal();
	Slice.Up = (Slice.Forward ^ Slice.Right).GetSafeNormal();
	Slice.Scale = Segment.StartScale + (Segment.EndScale - Segment.StartScale) * Alpha;
	return Slice;
}
}

FMeshShape SplineMeshBend::Bend(const FMeshShape& Straight, const FSplineMeshSegment& Segment)
{
	FMeshShape Bent = Straight;
	if (Straight.Positions.empty()) return Bent;
	// Most vertices share their X with others (the strips' edges): one slice per distinct X.
	std::vector<float> Xs;
	Xs.reserve(Straight.Positions.size());
	for (const FVector& Position : Straight.Positions) Xs.push_back(Position.X);
	std::sort(Xs.begin(), Xs.end());
	Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
	const float MinX = Xs.front();
	const float Length = Xs.back() - MinX;
	std::vector<FSlice> Slices;
	Slices.reserve(Xs.size());
	// X running from -50 to 50 puts a vertex at X = 0 at 50 / 100 = 0.5. A shape flat in X has no
	// length to divide by and sits at the curve's start.
	for (const float X : Xs) Slices.push_back(SliceAt(Segment, Length > 0.0f ? (X - MinX) / Length : 0.0f));
	// Normals are read by the same index, so the shape must bring one for each position.
	for (size_t Index = 0; Index < Straight.Positions.size(); ++Index)
	{
		const FVector& Position = Straight.Positions[Index];
		// Xs holds each vertex's exact X, so the search lands on its own slice and not on a
		// neighbour.
		const FSlice& Slice = Slices[size_t(std::lower_bound(Xs.begin(), Xs.end(), Position.X) - Xs.begin())];
		Bent.Positions[Index] = Slice.Location + Slice.Right * (Position.Y * Slice.Scale.X) + Slice.Up * (Position.Z * Slice.Scale.Y);
		// The cross-section's scale taken back out of the normal (inverse transpose), the curve's stretch left out.
		const FVector& Normal = Straight.Normals[Index];
		// The inverse scale (1, 1/X, 1/Y) multiplied through by X * Y, which avoids dividing by a
		// zero scale. Scale (2, 1) weighs the axes 2, 1, 2: the direction of 1, 0.5, 1.
		const FVector Turned = Slice.Forward * (Normal.X * Slice.Scale.X * Slice.Scale.Y) + Slice.Right * (Normal.Y * Slice.Scale.Y) +
			Slice.Up * (Normal.Z * Slice.Scale.X);
		// Brought to a largest component of 1 first, so that tiny scales do not make GetSafeNormal
		// take the vector for zero. A normal scaled away entirely keeps its straight direction.
		const float Largest = Turned.GetAbsMax();
		Bent.Normals[Index] = Largest > 0.0f ? (Turned / Largest).GetSafeNormal() : Normal;
	}
	return Bent;
}
