/*
 * Keeps a spline as points in local space and evaluates it segment by segment, as a cubic, a
 * straight line or a held point. UpdateSpline derives the tangents and the table of distances that
 * the queries read, so edits made with bUpdateSpline false leave both stale until it runs. Input
 * keys count points: the whole part picks a segment and the fraction is T within it. World
 * positions are converted on the way in and out, while lengths stay in local units.
 */
#include "Components/SplineComponent.h"

#include <limits>

DEFINE_UCLASS(USplineComponent)

namespace
{
// Gauss-Legendre nodes and weights on [0, 1] (5 points).
constexpr double GaussNodes[5] = {0.04691007703066800, 0.23076534494715845, 0.5, 0.76923465505284155, 0.95308992296933200};
// The weights sum to 1, matching the unit range of T, so the weighted sum needs no further
// scaling.
constexpr double GaussWeights[5] = {0.11846344252809454, 0.23931433524968324, 0.28444444444444444, 0.23931433524968324, 0.11846344252809454};
// Coarse samples per segment before the nearest point is refined.
constexpr int32 CoarseSamples = 8;
// Each step keeps about 0.618 of the bracket; 40 steps shrink it by a factor of more than 100
// million.
constexpr int32 RefineSteps = 40;

// Ties count as extrema. An end point stands in for its own missing neighbour, so a clamped end
// gets a zero tangent.
bool IsExtremum(float Previous, float Value, float Next)
{
	return (Value >= Previous && Value >= Next) || (Value <= Previous && Value <= Next);
}
}

void USplineComponent::ClearSplinePoints(bool bUpdateSpline)
{
	Points.Empty();
	if (bUpdateSpline) UpdateSpline();
}

void USplineComponent::AddSplinePoint(const FVector& Position, ESplineCoordinateSpace::Type CoordinateSpace, bool bUpdateSpline)
{
	FSplinePoint Point;
	Point.Location = ToLocal(Position, CoordinateSpace);
	Points.Add(Point);
	if (bUpdateSpline) UpdateSpline();
}

void USplineComponent::SetSplinePointType(int32 PointIndex, ESplinePointType::Type Type, bool bUpdateSpline)
{
	if (!Points.IsValidIndex(PointIndex)) return;
	Points[PointIndex].Type = Type;
	if (bUpdateSpline) UpdateSpline();
}

void USplineComponent::UpdateSpline()
{
	// Tangents come first because the segment lengths below are integrated from them.
	ComputeTangents();
	Distances.SetNum(Points.Num());
	float Total = 0.0f;
	for (int32 Index = 0; Index < Points.Num(); ++Index)
	{
		// Stores the length before this point, so the last entry is the total: straight segments
		// of 3 and 4 give 0, 3, 7.
		Distances[Index] = Total;
		if (Index + 1 < Points.Num()) Total += SegmentLength(Index);
	}
}

void USplineComponent::ComputeTangents()
{
	const int32 Count = Points.Num();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FSplinePoint& Point = Points[Index];
		const FVector& Previous = Points[FMath::Max(Index - 1, 0)].Location;
		const FVector& Next = Points[FMath::Min(Index + 1, Count - 1)].Location;
		switch (Point.Type)
		{
		case ESplinePointType::Curve:
			// Half the span between the neighbours: for X values 0, 10, 30 the middle tangent is
			// 15, and the first is 5 because its missing neighbour is itself.
			Point.Tangent = (Next - Previous) * 0.5f;
			break;
		case ESplinePointType::CurveClamped:
		{
			FVector Tangent = (Next - Previous) * 0.5f;
			// Each axis is flattened separately so the curve does not overshoot a peak: for 0, 10,
			// 4 the tangent is 0 instead of 2.
			if (IsExtremum(Previous.X, Point.Location.X, Next.X)) Tangent.X = 0.0f;
			if (IsExtremum(Previous.Y, Point.Location.Y, Next.Y)) Tangent.Y = 0.0f;
			if (IsExtremum(Previous.Z, Point.Location.Z, Next.Z)) Tangent.Z = 0.0f;
			Point.Tangent = Tangent;
			break;
		}
		case ESplinePointType::Linear:
		case ESplinePointType::Constant:
			Point.Tangent = FVector::ZeroVector;
			break;
		case ESplinePointType::CurveCustomTangent:
			// Keeps the tangent already stored in the point.
			break;
		}
	}
}

// Index + 1 must be a valid point. The type of the starting point decides the form of the whole
// segment; the end point adds its location and, for cubics, its tangent.
FVector USplineComponent::EvaluateSegment(int32 Index, float T) const
{
	const FSplinePoint& A = Points[Index];
	const FSplinePoint& B = Points[Index + 1];
	if (A.Type == ESplinePointType::Constant) return A.Location;
	if (A.Type == ESplinePointType::Linear) return A.Location + (B.Location - A.Location) * T;
	const float T2 = T * T;
	const float T3 = T2 * T;
	// Cubic Hermite blend: at T = 0 the weights leave A.Location, at T = 1 B.Location, with the
	// two tangents as the slopes there.
	return A.Location * (2.0f * T3 - 3.0f * T2 + 1.0f) + A.Tangent * (T3 - 2.0f * T2 + T) + B.Location * (3.0f * T2 - 2.0f * T3) +
		B.Tangent * (T3 - T2);
}

FVector USplineComponent::EvaluateSegmentDerivative(int32 Index, float T) const
{
	const FSplinePoint& A = Points[Index];
	const FSplinePoint& B = Points[Index + 1];
	if (A.Type == ESplinePointType::Constant) return FVector::ZeroVector;
	if (A.Type == ESplinePointType::Linear) return B.Location - A.Location;
	const float T2 = T * T;
	return A.Location * (6.0f * T2 - 6.0f * T) + A.Tangent * (3.0f * T2 - 4.0f * T + 1.0f) + B.Location * (6.0f * T - 6.0f * T2) +
		B.Tangent * (3.0f * T2 - 2.0f * T);
}

// Integrates speed over T by five-point quadrature. A straight segment has constant speed and
// gives the distance between its points; a Constant one has zero speed and adds no length.
float USplineComponent::SegmentLength(int32 Index) const
{
	double Length = 0.0;
	for (int32 Node = 0; Node < 5; ++Node)
	{
		Length += GaussWeights[Node] * EvaluateSegmentDerivative(Index, static_cast<float>(GaussNodes[Node])).Size();
	}
	return static_cast<float>(Length);
}

ESplinePointType::Type USplineComponent::GetSplinePointType(int32 PointIndex) const
{
	return Points.IsValidIndex(PointIndex) ? Points[PointIndex].Type : ESplinePointType::Curve;
}

FVector USplineComponent::ToLocal(const FVector& Position, ESplineCoordinateSpace::Type Space) const
{
	return Space == ESplineCoordinateSpace::World ? GetComponentTransform().InverseTransformPosition(Position) : Position;
}

FVector USplineComponent::FromLocal(const FVector& Position, ESplineCoordinateSpace::Type Space) const
{
	return Space == ESplineCoordinateSpace::World ? GetComponentTransform().TransformPosition(Position) : Position;
}

FVector USplineComponent::DirectionFromLocal(const FVector& Direction, ESplineCoordinateSpace::Type Space) const
{
	// Translation is left out, but rotation and scale apply, so a world tangent grows with the
	// component.
	return Space == ESplineCoordinateSpace::World ? GetComponentTransform().TransformVector(Direction) : Direction;
}

FVector USplineComponent::GetLocationAtSplinePoint(int32 PointIndex, ESplineCoordinateSpace::Type CoordinateSpace) const
{
	// An empty spline answers with the component's own origin.
	if (Points.Num() == 0) return FromLocal(FVector::ZeroVector, CoordinateSpace);
	return FromLocal(Points[FMath::Clamp(PointIndex, 0, Points.Num() - 1)].Location, CoordinateSpace);
}

FVector USplineComponent::GetTangentAtSplinePoint(int32 PointIndex, ESplineCoordinateSpace::Type CoordinateSpace) const
{
	if (Points.Num() == 0) return FVector::ZeroVector;
	return DirectionFromLocal(Points[FMath::Clamp(PointIndex, 0, Points.Num() - 1)].Tangent, CoordinateSpace);
}

FVector USplineComponent::GetLocationAtSplineInputKey(float InKey, ESplineCoordinateSpace::Type CoordinateSpace) const
{
	if (Points.Num() < 2) return GetLocationAtSplinePoint(0, CoordinateSpace);
	const float Key = FMath::Clamp(InKey, 0.0f, static_cast<float>(Points.Num() - 1));
	// The last key belongs to the end of the last segment: with 3 points, key 2 gives segment 1
	// and T = 1, while key 1.25 gives segment 1 and T = 0.25.
	const int32 Segment = FMath::Min(static_cast<int32>(Key), Points.Num() - 2);
	return FromLocal(EvaluateSegment(Segment, Key - Segment), CoordinateSpace);
}

float USplineComponent::GetDistanceAlongSplineAtSplinePoint(int32 PointIndex) const
{
	if (Distances.Num() == 0) return 0.0f;
	return Distances[FMath::Clamp(PointIndex, 0, Distances.Num() - 1)];
}

float USplineComponent::GetSplineLength() const
{
	return Distances.Num() > 0 ? Distances.Last() : 0.0f;
}

// Returns T in [0, 1] for the nearest point found. The coarse pass picks a neighbourhood first,
// since a cubic can approach the location more than once and the refinement follows a single
// minimum.
float USplineComponent::ClosestOnSegment(int32 Index, const FVector& LocalLocation, float& OutDistanceSquared) const
{
	float BestT = 0.0f;
	float Best = FVector::DistSquared(EvaluateSegment(Index, 0.0f), LocalLocation);
	for (int32 Sample = 1; Sample <= CoarseSamples; ++Sample)
	{
		const float T = static_cast<float>(Sample) / CoarseSamples;
		const float Distance = FVector::DistSquared(EvaluateSegment(Index, T), LocalLocation);
		if (Distance < Best)
		{
			Best = Distance;
			BestT = T;
		}
	}
	// Golden-section search around the best sample.
	float Low = FMath::Max(BestT - 1.0f / CoarseSamples, 0.0f);
	// The bracket reaches one sample to either side, cut off at the segment's ends: a best T of 0
	// searches [0, 0.125].
	float High = FMath::Min(BestT + 1.0f / CoarseSamples, 1.0f);
	const float Ratio = 0.6180339887f;
	for (int32 Step = 0; Step < RefineSteps; ++Step)
	{
		const float A = High - (High - Low) * Ratio;
		const float B = Low + (High - Low) * Ratio;
		if (FVector::DistSquared(EvaluateSegment(Index, A), LocalLocation) <= FVector::DistSquared(EvaluateSegment(Index, B), LocalLocation))
		{
			// The minimum lies below B, so the upper part is dropped; equal distances also take
			// this branch.
			High = B;
		}
		else
		{
			Low = A;
		}
	}
	const float Refined = (Low + High) * 0.5f;
	const float RefinedDistance = FVector::DistSquared(EvaluateSegment(Index, Refined), LocalLocation);
	// The midpoint must beat the sample, so an exact hit on a sample, such as an end point, is
	// kept.
	if (RefinedDistance < Best)
	{
		Best = RefinedDistance;
		BestT = Refined;
	}
	OutDistanceSquared = Best;
	return BestT;
}

float USplineComponent::FindInputKeyClosestToWorldLocation(const FVector& WorldLocation) const
{
	if (Points.Num() < 2) return 0.0f;
	const FVector Local = GetComponentTransform().InverseTransformPosition(WorldLocation);
	float BestKey = 0.0f;
	float Best = std::numeric_limits<float>::max();
	for (int32 Segment = 0; Segment + 1 < Points.Num(); ++Segment)
	{
		float Distance = 0.0f;
		const float T = ClosestOnSegment(Segment, Local, Distance);
		// The first of equally near keys wins.
		if (Distance < Best)
		{
			Best = Distance;
			// Segment 2 with T = 0.5 becomes key 2.5, the form GetLocationAtSplineInputKey takes.
			BestKey = Segment + T;
		}
	}
	return BestKey;
}
