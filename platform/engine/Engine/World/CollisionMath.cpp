/*
 * Answers line traces and overlap tests for boxes, spheres and capsules. LineShape moves the line
 * into the shape's own frame, where the shape is centred and axis-aligned, runs the test for that
 * shape and rotates the normal back to world space. ShapesOverlap puts the pair in a fixed type
 * order, then compares a distance with the radii, or looks for a separating axis when both are
 * boxes. Capsules are treated throughout as a segment with a radius. Nothing is kept between
 * calls.
 */
#include "World/CollisionMath.h"

#include <cmath>

namespace
{
// Used against single components and squared lengths alike; as a squared length it means about
// 0.0001 units. It keeps the divisions below away from zero.
constexpr float Epsilon = 1.0e-8f;

struct FLocalLine
{
	FVector Start;
	FVector Delta;
};

// Only moves and rotates, without scaling, so distances and the fraction along the line are the
// same in both frames.
FLocalLine ToLocal(const FVector& Start, const FVector& End, const FWorldCollisionShape& Shape)
{
	const FVector LocalStart = Shape.Rotation.UnrotateVector(Start - Shape.Center);
	const FVector LocalEnd = Shape.Rotation.UnrotateVector(End - Shape.Center);
	return {LocalStart, LocalEnd - LocalStart};
}

// Cuts the line against the three pairs of faces and keeps the latest entry and the earliest exit.
// With half extent 1, a start at X = -3 and a delta of 4 along X, the faces are crossed at 0.5 and
// 1, so the hit is at 0.5 with normal -X.
bool LineBox(const FLocalLine& Line, const FVector& HalfExtent, float& OutTime, FVector& OutLocalNormal, bool& bOutStartInside)
{
	const FVector& S = Line.Start;
	const FVector& D = Line.Delta;
	if (FMath::Abs(S.X) <= HalfExtent.X && FMath::Abs(S.Y) <= HalfExtent.Y && FMath::Abs(S.Z) <= HalfExtent.Z)
	{
		bOutStartInside = true;
		OutTime = 0.0f;
		OutLocalNormal = -D.GetSafeNormal();
		return true;
	}
	float Enter = -MAX_flt;
	float Exit = MAX_flt;
	int32 EnterAxis = INDEX_NONE;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// A line parallel to this pair of faces either misses outright or is not limited by them;
		// dividing by its delta would blow up.
		if (FMath::Abs(D[Axis]) < Epsilon)
		{
			if (FMath::Abs(S[Axis]) > HalfExtent[Axis]) return false;
			continue;
		}
		float T0 = (-HalfExtent[Axis] - S[Axis]) / D[Axis];
		float T1 = (HalfExtent[Axis] - S[Axis]) / D[Axis];
		// A line running in the negative direction meets the positive face first.
		if (T0 > T1) std::swap(T0, T1);
		if (T0 > Enter)
		{
			Enter = T0;
			EnterAxis = Axis;
		}
		Exit = FMath::Min(Exit, T1);
		// Leaving one pair of faces before entering another means the line passes the box by.
		if (Enter > Exit) return false;
	}
	// The start is outside here, so a negative entry puts the box behind the line, and one above 1
	// puts it past the end.
	if (EnterAxis == INDEX_NONE || Enter < 0.0f || Enter > 1.0f) return false;
	OutTime = Enter;
	OutLocalNormal = FVector::ZeroVector;
	// The normal belongs to the face entered last and points against the line's travel on that
	// axis.
	OutLocalNormal[EnterAxis] = D[EnterAxis] > 0.0f ? -1.0f : 1.0f;
	bOutStartInside = false;
	return true;
}

// Smallest root in [0, 1] of a sphere centred at Center (local space), or false.
bool LineSphereAt(const FLocalLine& Line, const FVector& Center, float Radius, float& OutTime)
{
	const FVector F = Line.Start - Center;
	const float A = Line.Delta | Line.Delta;
	const float B = 2.0f * (F | Line.Delta);
	const float C = (F | F) - Radius * Radius;
	if (A < Epsilon) return false;
	const float Disc = B * B - 4.0f * A * C;
	if (Disc < 0.0f) return false;
	// Only the entry root is tried, since callers deal with starts inside the shape first. A start
	// 3 from the centre, delta 4 towards it and radius 1 give A = 16, B = -24, C = 8 and T = (24 -
	// 8) / 32 = 0.5.
	const float T = (-B - std::sqrt(Disc)) / (2.0f * A);
	if (T < 0.0f || T > 1.0f) return false;
	OutTime = T;
	return true;
}

bool LineCapsule(const FLocalLine& Line, float Radius, float HalfHeight, float& OutTime, FVector& OutLocalNormal, bool& bOutStartInside)
{
	// The half height includes the cap: 90 with radius 30 leaves a segment half of 60. A half
	// height below the radius gives a plain sphere.
	const float SegmentHalf = FMath::Max(0.0f, HalfHeight - Radius);
	const FVector Top(0.0f, 0.0f, SegmentHalf);
	const FVector Bottom(0.0f, 0.0f, -SegmentHalf);
	if (CollisionMath::PointSegmentDistance(Line.Start, Bottom, Top) <= Radius)
	{
		bOutStartInside = true;
		OutTime = 0.0f;
		OutLocalNormal = -Line.Delta.GetSafeNormal();
		return true;
	}
	bool bHit = false;
	float Best = MAX_flt;
	// The side of the cylinder.
	const FVector& P = Line.Start;
	const FVector& D = Line.Delta;
	const float A = D.X * D.X + D.Y * D.Y;
	// A line along the axis cannot enter through the side, so only the caps are tried for it.
	if (A > Epsilon)
	{
		const float B = 2.0f * (P.X * D.X + P.Y * D.Y);
		const float C = P.X * P.X + P.Y * P.Y - Radius * Radius;
		const float Disc = B * B - 4.0f * A * C;
		if (Disc >= 0.0f)
		{
			const float T = (-B - std::sqrt(Disc)) / (2.0f * A);
			const float Z = P.Z + T * D.Z;
			// The quadratic is for an endless cylinder, so a hit beyond the straight part is
			// dropped and left to the caps.
			if (T >= 0.0f && T <= 1.0f && FMath::Abs(Z) <= SegmentHalf)
			{
				bHit = true;
				Best = T;
			}
		}
	}
	// The two caps.
	for (const FVector& Cap : {Top, Bottom})
	{
		float T;
		// Both caps are whole spheres that reach into the cylinder; keeping the earliest hit
		// discards crossings inside the capsule.
		if (LineSphereAt(Line, Cap, Radius, T) && T < Best)
		{
			bHit = true;
			Best = T;
		}
	}
	if (!bHit) return false;
	const FVector HitPoint = P + D * Best;
	// The nearest point on the inner segment gives a sideways normal on the side and a radial one
	// on the caps.
	const FVector Axis(0.0f, 0.0f, FMath::Clamp(HitPoint.Z, -SegmentHalf, SegmentHalf));
	OutTime = Best;
	OutLocalNormal = (HitPoint - Axis).GetSafeNormal();
	bOutStartInside = false;
	return true;
}

// Closest point of a box (local frame of the box) to a point given in that frame.
FVector ClosestPointOnBox(const FVector& LocalPoint, const FVector& HalfExtent)
{
	return FVector(FMath::Clamp(LocalPoint.X, -HalfExtent.X, HalfExtent.X), FMath::Clamp(LocalPoint.Y, -HalfExtent.Y, HalfExtent.Y),
		FMath::Clamp(LocalPoint.Z, -HalfExtent.Z, HalfExtent.Z));
}

// Gives 0 for a point inside the box, because clamping leaves it where it is.
float PointBoxDistance(const FVector& Point, const FWorldCollisionShape& Box)
{
	const FVector Local = Box.Rotation.UnrotateVector(Point - Box.Center);
	return (Local - ClosestPointOnBox(Local, Box.Shape.Extent)).Size();
}

void CapsuleSegment(const FWorldCollisionShape& Capsule, FVector& OutA, FVector& OutB)
{
	const float SegmentHalf = FMath::Max(0.0f, Capsule.Shape.GetCapsuleHalfHeight() - Capsule.Shape.GetCapsuleRadius());
	const FVector Axis = Capsule.Rotation.RotateVector(FVector(0.0f, 0.0f, SegmentHalf));
	OutA = Capsule.Center - Axis;
	OutB = Capsule.Center + Axis;
}

// Separating axis test: the boxes are apart if their projections are apart on one of 15 axes, the
// three face normals of each and the nine cross products of their edges.
bool BoxesOverlap(const FWorldCollisionShape& A, const FWorldCollisionShape& B)
{
	const FVector AxesA[3] = {A.Rotation.GetAxisX(), A.Rotation.GetAxisY(), A.Rotation.GetAxisZ()};
	const FVector AxesB[3] = {B.Rotation.GetAxisX(), B.Rotation.GetAxisY(), B.Rotation.GetAxisZ()};
	const FVector& EA = A.Shape.Extent;
	const FVector& EB = B.Shape.Extent;
	const FVector Between = B.Center - A.Center;
	auto Separated = [&](const FVector& Axis) {
		// Parallel edges have a cross product near zero, which gives no direction to test; the
		// face normals cover that case.
		if (Axis.SizeSquared() < 1.0e-10f) return false;
		const float RA = EA.X * FMath::Abs(AxesA[0] | Axis) + EA.Y * FMath::Abs(AxesA[1] | Axis) + EA.Z * FMath::Abs(AxesA[2] | Axis);
		const float RB = EB.X * FMath::Abs(AxesB[0] | Axis) + EB.Y * FMath::Abs(AxesB[1] | Axis) + EB.Z * FMath::Abs(AxesB[2] | Axis);
		// The strict comparison makes touching count as overlap: two aligned boxes of half extent
		// 1 with centres 2 apart give 2 > 2, which is false.
		return FMath::Abs(Between | Axis) > RA + RB;
	};
	for (int32 I = 0; I < 3; ++I)
	{
		if (Separated(AxesA[I]) || Separated(AxesB[I])) return false;
	}
	for (int32 I = 0; I < 3; ++I)
	{
		for (int32 J = 0; J < 3; ++J)
		{
			if (Separated(AxesA[I] ^ AxesB[J])) return false;
		}
	}
	return true;
}

// The distance from a point moving along A-B to a box is convex in the
// position along the segment, so a ternary search finds its minimum.
float SegmentBoxDistance(const FVector& SegA, const FVector& SegB, const FWorldCollisionShape& Box)
{
	float Low = 0.0f;
	float High = 1.0f;
	// Each step keeps two thirds of the range, so 60 steps shrink it to about 3e-11, finer than a
	// float near 1 can resolve.
	for (int32 Step = 0; Step < 60; ++Step)
	{
		const float M1 = Low + (High - Low) / 3.0f;
		const float M2 = High - (High - Low) / 3.0f;
		if (PointBoxDistance(SegA + (SegB - SegA) * M1, Box) <= PointBoxDistance(SegA + (SegB - SegA) * M2, Box))
			High = M2;
		else
			Low = M1;
	}
	return PointBoxDistance(SegA + (SegB - SegA) * ((Low + High) * 0.5f), Box);
}
}

namespace CollisionMath
{
float PointSegmentDistance(const FVector& Point, const FVector& A, const FVector& B)
{
	const FVector AB = B - A;
	const float Length2 = AB | AB;
	// When A and B coincide, this becomes the distance to A.
	const float T = Length2 < Epsilon ? 0.0f : FMath::Clamp(((Point - A) | AB) / Length2, 0.0f, 1.0f);
	return (Point - (A + AB * T)).Size();
}

// Finds the closest points of the two endless lines as fractions S and T, then brings them back
// onto the segments. A segment of almost no length is treated as a point.
float SegmentSegmentDistance(const FVector& P0, const FVector& P1, const FVector& Q0, const FVector& Q1)
{
	const FVector D1 = P1 - P0;
	const FVector D2 = Q1 - Q0;
	const FVector R = P0 - Q0;
	const float A = D1 | D1;
	const float E = D2 | D2;
	const float F = D2 | R;
	float S = 0.0f;
	float T = 0.0f;
	if (A < Epsilon && E < Epsilon) return R.Size();
	if (A < Epsilon)
	{
		T = FMath::Clamp(F / E, 0.0f, 1.0f);
	}
	else
	{
		const float C = D1 | R;
		if (E < Epsilon)
		{
			S = FMath::Clamp(-C / A, 0.0f, 1.0f);
		}
		else
		{
			const float B = D1 | D2;
			const float Denom = A * E - B * B;
			// Parallel lines have no single closest pair, so S starts at 0 and T is worked out
			// from it.
			S = Denom > Epsilon ? FMath::Clamp((B * F - C * E) / Denom, 0.0f, 1.0f) : 0.0f;
			T = (B * S + F) / E;
			if (T < 0.0f)
			{
				T = 0.0f;
				// Clamping T moves the point on Q, so S has to be found again for that end.
				S = FMath::Clamp(-C / A, 0.0f, 1.0f);
			}
			else if (T > 1.0f)
			{
				T = 1.0f;
				S = FMath::Clamp((B - C) / A, 0.0f, 1.0f);
			}
		}
	}
	return ((P0 + D1 * S) - (Q0 + D2 * T)).Size();
}

bool LineShape(const FVector& Start, const FVector& End, const FWorldCollisionShape& Shape, float& OutTime, FVector& OutNormal, bool& bOutStartInside)
{
	// Returns before the outputs are touched; on any miss they keep what the caller put in.
	if ((End - Start).SizeSquared() < Epsilon) return false;
	const FLocalLine Line = ToLocal(Start, End, Shape);
	FVector LocalNormal;
	bool bHit = false;
	switch (Shape.Shape.ShapeType)
	{
	case ECollisionShape::Box:
		bHit = LineBox(Line, Shape.Shape.Extent, OutTime, LocalNormal, bOutStartInside);
		break;
	case ECollisionShape::Sphere:
	{
		const float Radius = Shape.Shape.GetSphereRadius();
		// Starts inside are caught here because LineSphereAt would find their entry behind the
		// line and report a miss.
		if (Line.Start.SizeSquared() <= Radius * Radius)
		{
			bOutStartInside = true;
			OutTime = 0.0f;
			LocalNormal = -Line.Delta.GetSafeNormal();
			bHit = true;
		}
		else if (LineSphereAt(Line, FVector::ZeroVector, Radius, OutTime))
		{
			bOutStartInside = false;
			LocalNormal = (Line.Start + Line.Delta * OutTime).GetSafeNormal();
			bHit = true;
		}
		break;
	}
	case ECollisionShape::Capsule:
		bHit = LineCapsule(Line, Shape.Shape.GetCapsuleRadius(), Shape.Shape.GetCapsuleHalfHeight(), OutTime, LocalNormal, bOutStartInside);
		break;
	case ECollisionShape::Line:
		break;
	}
	if (bHit) OutNormal = Shape.Rotation.RotateVector(LocalNormal);
	return bHit;
}

bool ShapesOverlap(const FWorldCollisionShape& A, const FWorldCollisionShape& B)
{
	using namespace ECollisionShape;
	const Type TA = A.Shape.ShapeType;
	const Type TB = B.Shape.ShapeType;
	// Line shapes overlap nothing, which also keeps them out of the ordering below.
	if (TA == Line || TB == Line) return false;
	// Swapping leaves one order of each mixed pair to handle, and the swapped call cannot swap
	// again.
	if (TB < TA) return ShapesOverlap(B, A);
	// Now TA <= TB in the order Box, Sphere, Capsule.
	if (TA == Box && TB == Box) return BoxesOverlap(A, B);
	if (TA == Box && TB == Sphere) return PointBoxDistance(B.Center, A) <= B.Shape.GetSphereRadius();
	if (TA == Box && TB == Capsule)
	{
		FVector P, Q;
		CapsuleSegment(B, P, Q);
		// The capsule overlaps when its inner segment comes within its radius of the box.
		return SegmentBoxDistance(P, Q, A) <= B.Shape.GetCapsuleRadius();
	}
	if (TA == Sphere && TB == Sphere) return (A.Center - B.Center).Size() <= A.Shape.GetSphereRadius() + B.Shape.GetSphereRadius();
	if (TA == Sphere && TB == Capsule)
	{
		FVector P, Q;
		CapsuleSegment(B, P, Q);
		return PointSegmentDistance(A.Center, P, Q) <= A.Shape.GetSphereRadius() + B.Shape.GetCapsuleRadius();
	}
	// Only two capsules can be left by now, so their inner segments are compared with the sum of
	// the radii.
	FVector P0, P1, Q0, Q1;
	CapsuleSegment(A, P0, P1);
	CapsuleSegment(B, Q0, Q1);
	return SegmentSegmentDistance(P0, P1, Q0, Q1) <= A.Shape.GetCapsuleRadius() + B.Shape.GetCapsuleRadius();
}
}
