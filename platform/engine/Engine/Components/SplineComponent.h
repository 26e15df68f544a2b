#pragma once

// USplineComponent: a curve through points, keyed by point index (the input
// key of point i is i). Between two points the curve is the cubic Hermite
// segment of their locations and tangents. Curve points get automatic
// tangents (half the step from the previous to the next point, one-sided at
// the ends); CurveClamped points the same, but flat where the point is a
// highest or lowest value of a coordinate among its neighbours, so the curve
// does not overshoot there (the end points are therefore flat); Linear
// points make straight segments; Constant segments stay at their first point.
// Lengths are integrated numerically (Gauss-Legendre, 5 nodes per segment).

#include "Components/PrimitiveComponent.h"

namespace ESplineCoordinateSpace
{
enum Type
{
	Local,
	World
};
}

namespace ESplinePointType
{
enum Type
{
	Linear,
	Curve,
	Constant,
	CurveClamped,
	CurveCustomTangent
};
}

UCLASS()
class USplineComponent : public UPrimitiveComponent
{
	GENERATED_BODY(USplineComponent, UPrimitiveComponent)

public:
	// bUpdateSpline recomputes tangents and lengths at once; otherwise call
	// UpdateSpline after the last change.
	void ClearSplinePoints(bool bUpdateSpline = true);
	void AddSplinePoint(const FVector& Position, ESplineCoordinateSpace::Type CoordinateSpace, bool bUpdateSpline = true);
	void SetSplinePointType(int32 PointIndex, ESplinePointType::Type Type, bool bUpdateSpline = true);
	void UpdateSpline();

	int32 GetNumberOfSplinePoints() const { return Points.Num(); }
	ESplinePointType::Type GetSplinePointType(int32 PointIndex) const;
	// Outside the points: the nearest end point's values.
	FVector GetLocationAtSplinePoint(int32 PointIndex, ESplineCoordinateSpace::Type CoordinateSpace) const;
	FVector GetTangentAtSplinePoint(int32 PointIndex, ESplineCoordinateSpace::Type CoordinateSpace) const;
	// The curve at an input key, clamped to the points' range.
	FVector GetLocationAtSplineInputKey(float InKey, ESplineCoordinateSpace::Type CoordinateSpace) const;
	float GetDistanceAlongSplineAtSplinePoint(int32 PointIndex) const;
	float GetSplineLength() const;
	// The input key of the curve point nearest to the location; 0 without points.
	float FindInputKeyClosestToWorldLocation(const FVector& WorldLocation) const;

private:
	struct FSplinePoint
	{
		FVector Location;
		FVector Tangent;
		ESplinePointType::Type Type = ESplinePointType::Curve;
	};

	void ComputeTangents();
	// Segment from point Index to Index + 1 at T in [0, 1] (local space).
	FVector EvaluateSegment(int32 Index, float T) const;
	FVector EvaluateSegmentDerivative(int32 Index, float T) const;
	float SegmentLength(int32 Index) const;
	float ClosestOnSegment(int32 Index, const FVector& LocalLocation, float& OutDistanceSquared) const;
	FVector ToLocal(const FVector& Position, ESplineCoordinateSpace::Type Space) const;
	FVector FromLocal(const FVector& Position, ESplineCoordinateSpace::Type Space) const;
	FVector DirectionFromLocal(const FVector& Direction, ESplineCoordinateSpace::Type Space) const;

	TArray<FSplinePoint> Points;
	// Distance along the curve at each point.
	TArray<float> Distances;
};
