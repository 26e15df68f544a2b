/*
 * Checks a spline component's distances, length, tangents and nearest-key search against values
 * worked out by hand, and that a spline mesh component keeps the segment it is given. The spline
 * tests share a fixture that fills one curve with local-space points and then rebuilds it. Changes
 * made with a false last argument put off the rebuild, so the last change in a batch, or a call to
 * UpdateSpline, has to trigger it before anything is measured.
 */
#include "Components/SplineComponent.h"
#include "Components/SplineMeshComponent.h"
#include "CoreUObject.h"

#include <gtest/gtest.h>

namespace
{
class Spline : public ::testing::Test
{
protected:
	// GoogleTest builds a new fixture object for each test, so each one starts with its own curve.
	USplineComponent* Curve = NewObject<USplineComponent>(GetTransientPackage());

	void AddPoints(std::initializer_list<FVector> Locations)
	{
		// The false holds back the rebuild for each point; the single UpdateSpline below then
		// covers the whole batch.
		for (const FVector& Location : Locations) Curve->AddSplinePoint(Location, ESplineCoordinateSpace::Local, false);
		Curve->UpdateSpline();
	}
};

TEST_F(Spline, StraightPointsGiveTheirDistancesAndLength)
{
	AddPoints({FVector(0.0f), FVector(100.0f, 0.0f, 0.0f), FVector(300.0f, 0.0f, 0.0f)});
	Curve->SetSplinePointType(0, ESplinePointType::Linear, false);
	// Points 0 and 1 begin the two segments, so both become straight. This second call leaves out
	// the false and so rebuilds the curve.
	Curve->SetSplinePointType(1, ESplinePointType::Linear);
	EXPECT_NEAR(Curve->GetDistanceAlongSplineAtSplinePoint(1), 100.0f, 1e-3f);
	EXPECT_NEAR(Curve->GetSplineLength(), 300.0f, 1e-3f);
	// Out-of-range points read as the nearest end.
	EXPECT_NEAR(Curve->GetDistanceAlongSplineAtSplinePoint(7), 300.0f, 1e-3f);
	// The nearest place is (50, 0, 0), halfway along the first 100-unit segment, hence key 0.5.
	// Beyond the end the key stops at the last point, 2.
	EXPECT_NEAR(Curve->FindInputKeyClosestToWorldLocation(FVector(50.0f, 30.0f, 0.0f)), 0.5f, 1e-3f);
	EXPECT_NEAR(Curve->FindInputKeyClosestToWorldLocation(FVector(400.0f, 0.0f, 0.0f)), 2.0f, 1e-3f);
}

TEST_F(Spline, CurvePointsPassThroughTheirLocationsWithAutomaticTangents)
{
	AddPoints({FVector(0.0f), FVector(100.0f, 100.0f, 0.0f), FVector(200.0f, 0.0f, 0.0f), FVector(300.0f, 100.0f, 0.0f)});
	Curve->SetSplinePointType(0, ESplinePointType::CurveClamped, false);
	Curve->SetSplinePointType(3, ESplinePointType::CurveClamped);
	// An automatic tangent is half the step between the neighbours: ((200, 0, 0) - (0, 0, 0)) / 2
	// = (100, 0, 0).
	EXPECT_TRUE(Curve->GetTangentAtSplinePoint(1, ESplineCoordinateSpace::Local).Equals(FVector(100.0f, 0.0f, 0.0f), 1e-4f));
	// Clamped ends are flat: the end point is an extreme of its neighbours.
	EXPECT_TRUE(Curve->GetTangentAtSplinePoint(0, ESplineCoordinateSpace::Local).Equals(FVector::ZeroVector));
	EXPECT_TRUE(Curve->GetTangentAtSplinePoint(3, ESplineCoordinateSpace::Local).Equals(FVector::ZeroVector));
	for (int32 Point = 0; Point < 4; ++Point)
	{
		EXPECT_TRUE(Curve->GetLocationAtSplineInputKey(static_cast<float>(Point), ESplineCoordinateSpace::Local)
						.Equals(Curve->GetLocationAtSplinePoint(Point, ESplineCoordinateSpace::Local), 1e-3f));
	}
	// The curve is longer than the chords and the nearest key lies on it.
	EXPECT_GT(Curve->GetSplineLength(), 3.0f * FMath::Sqrt(20000.0f));
	const FVector OnCurve = Curve->GetLocationAtSplineInputKey(1.4f, ESplineCoordinateSpace::World);
	// A round trip: the location at key 1.4, between points 1 and 2, has to lead back to the same
	// key.
	EXPECT_NEAR(Curve->FindInputKeyClosestToWorldLocation(OnCurve), 1.4f, 1e-3f);
}

TEST_F(Spline, ClearingLeavesNoPointsAndZeroLength)
{
	AddPoints({FVector(0.0f), FVector(10.0f)});
	Curve->ClearSplinePoints();
	EXPECT_EQ(Curve->GetNumberOfSplinePoints(), 0);
	EXPECT_EQ(Curve->GetSplineLength(), 0.0f);
	// With no points there is nothing to search, and the key falls back to 0.
	EXPECT_EQ(Curve->FindInputKeyClosestToWorldLocation(FVector(5.0f)), 0.0f);
}

TEST(SplineMesh, RecordsItsSegment)
{
	USplineMeshComponent* Segment = NewObject<USplineMeshComponent>(GetTransientPackage());
	Segment->SetStartAndEnd(FVector(1.0f), FVector(2.0f), FVector(3.0f), FVector(4.0f), true);
	EXPECT_TRUE(Segment->GetStartPosition().Equals(FVector(1.0f)));
	EXPECT_TRUE(Segment->GetEndTangent().Equals(FVector(4.0f)));
	EXPECT_EQ(Segment->GetMeshUpdates(), 1);
}
}
