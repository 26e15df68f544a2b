/*
 * Checks the geometry drawn for meshes, from plain shapes up to components in a test world. The
 * tests follow the path of the data: MeshShapes::Make gives positions, normals and indices,
 * SplineMeshBend::Bend moves them along a segment, FMeshRenderGeometry takes the result at once or
 * through a maker called later, and a component's scene proxy holds the geometry to draw. The
 * world tests tick before they read a proxy, so that changes to a component have reached it.
 */
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Rendering/MeshRenderGeometry.h"
#include "Rendering/MeshShape.h"
#include "Rendering/SplineMeshBend.h"
#include "Rendering/StaticMeshSceneProxy.h"
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
UStaticMesh* LoadMesh(const TCHAR* Path)
{
	return LoadObject<UStaticMesh>(nullptr, Path);
}

bool Holds(const FBoxSphereBounds& Bounds, const FVector& Point)
{
	// The box of the bounds is used, not the sphere. Points on a face count as inside, and a NaN
	// coordinate as outside, since every comparison with it is false.
	const FBox Box = Bounds.GetBox();
	return Point.X >= Box.Min.X && Point.Y >= Box.Min.Y && Point.Z >= Box.Min.Z && Point.X <= Box.Max.X && Point.Y <= Box.Max.Y &&
		Point.Z <= Box.Max.Z;
}

bool IsFinite(const FVector& V)
{
	return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

// Every kind fills its bounds exactly, with unit normals, and (being convex)
// each triangle winds clockwise as seen from outside: its face normal points
// inwards, towards the box's centre.
TEST(ContentMeshShape, EachKindFillsItsBoundsAndFacesOutwardsClockwise)
{
	const FBox Bounds(FVector(-10.0f, 20.0f, 0.0f), FVector(30.0f, 40.0f, 5.0f));
	for (EMeshShapeKind Kind : {EMeshShapeKind::BoundsBox, EMeshShapeKind::Cube, EMeshShapeKind::Sphere, EMeshShapeKind::Cylinder})
	{
		// One slice and sixteen, so a shape cut up for bending must keep the same rules as an
		// uncut one.
		for (int32 Slices : {1, 16})
		{
			const FMeshShape Shape = MeshShapes::Make(Kind, Bounds, Slices);
			ASSERT_GT(Shape.NumTriangles(), 0);
			const FBox Box = Shape.GetBox();
			EXPECT_TRUE(Box.Min.Equals(Bounds.Min, 1e-3f) && Box.Max.Equals(Bounds.Max, 1e-3f)) << int(Kind);
			for (const FVector& Normal : Shape.Normals) ASSERT_NEAR(Normal.Size(), 1.0f, 1e-3f) << int(Kind);
			const FVector Centre = Bounds.GetCenter();
			int32 Inward = 0;
			int32 Faces = 0;
			for (int32 Triangle = 0; Triangle < Shape.NumTriangles(); ++Triangle)
			{
				const FVector& A = Shape.Positions[Shape.Indices[Triangle * 3]];
				const FVector& B = Shape.Positions[Shape.Indices[Triangle * 3 + 1]];
				const FVector& C = Shape.Positions[Shape.Indices[Triangle * 3 + 2]];
				// For FVector, ^ is the cross product and | the dot product. The length of this
				// vector is twice the triangle's area.
				const FVector Face = (B - A) ^ (C - A);
				// Slivers have no usable normal and are left out of both counts. The squared
				// length 1e-6 is a length of 0.001, so the limit is an area of 0.0005.
				if (Face.SizeSquared() < 1e-6f) continue;
				++Faces;
				// Above zero when the face normal and the way from the triangle's middle to the
				// box's centre point to the same side. This test of the winding holds for convex
				// shapes only.
				Inward += (Face | (Centre - (A + B + C) / 3.0f)) > 0.0f ? 1 : 0;
			}
			EXPECT_EQ(Inward, Faces) << int(Kind);
		}
	}
	// The flat sides parallel to X are cut along it; the box's ends are not.
	EXPECT_EQ(MeshShapes::Make(EMeshShapeKind::BoundsBox, Bounds, 16).NumTriangles(), 4 * 16 * 2 + 2 * 2);
}

// The preview plane's mesh has no thickness: its box is two faces in one
// plane, one facing each side, so it is seen from either.
TEST(ContentMeshShape, AFlatMeshKeepsAFaceTowardsEachSide)
{
	// Min.Z equals Max.Z, so the four sides around the edge have no area and fall to the area test
	// below. That leaves the top and the bottom with two triangles each.
	const FMeshShape Shape = MeshShapes::Make(EMeshShapeKind::BoundsBox, FBox(FVector(-50.0f, -50.0f, 0.0f), FVector(50.0f, 50.0f, 0.0f)));
	int32 Up = 0;
	int32 Down = 0;
	for (int32 Triangle = 0; Triangle < Shape.NumTriangles(); ++Triangle)
	{
		const FVector& A = Shape.Positions[Shape.Indices[Triangle * 3]];
		const FVector Face = (Shape.Positions[Shape.Indices[Triangle * 3 + 1]] - A) ^ (Shape.Positions[Shape.Indices[Triangle * 3 + 2]] - A);
		if (Face.SizeSquared() < 1e-6f) continue;
		// Clockwise as seen from the side it faces: the face normal points away from it.
		const FVector& Normal = Shape.Normals[Shape.Indices[Triangle * 3]];
		EXPECT_LT(Face | Normal, 0.0f);
		EXPECT_NEAR(FMath::Abs(Normal.Z), 1.0f, 1e-6f);
		(Normal.Z > 0.0f ? Up : Down) += 1;
	}
	EXPECT_EQ(Up, 2);
	EXPECT_EQ(Down, 2);
	for (const FVector& Normal : Shape.Normals) EXPECT_NEAR(Normal.Size(), 1.0f, 1e-4f);
}

TEST(ContentMeshShape, BasicShapesAreKnownByTheirPathsAndEveryOtherMeshIsItsBox)
{
	EXPECT_EQ(UStaticMesh::ShapeKindOf(TEXT("/Engine/BasicShapes/Sphere.Sphere")), EMeshShapeKind::Sphere);
	EXPECT_EQ(LoadMesh(TEXT("/Engine/BasicShapes/Cylinder.Cylinder"))->ShapeKind, EMeshShapeKind::Cylinder);
	// The package path without the object name finds the mesh as well as the full path above does.
	EXPECT_EQ(LoadMesh(TEXT("/Engine/BasicShapes/Cube"))->ShapeKind, EMeshShapeKind::Cube);
	EXPECT_EQ(LoadMesh(TEXT("/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh"))->ShapeKind, EMeshShapeKind::BoundsBox);
}

TEST(SplineMeshBendTest, AStraightSegmentAlongXOverTheMeshLengthLeavesItAsItIs)
{
	const FMeshShape Beam = MeshShapes::Make(EMeshShapeKind::BoundsBox, FBox(FVector(0.0f, -5.0f, -5.0f), FVector(100.0f, 5.0f, 5.0f)), 16);
	FSplineMeshSegment Segment;
	// The start position and both scales keep their defaults; the mesh can come out unchanged only
	// if those are zero and one.
	Segment.EndPosition = FVector(100.0f, 0.0f, 0.0f);
	// With both tangents equal to the chord, the cubic curve is a straight line run at even speed:
	// at 0.25 it stands at X = 25, where the mesh has its own vertices for that place.
	Segment.StartTangent = Segment.EndTangent = FVector(100.0f, 0.0f, 0.0f);
	const FMeshShape Bent = SplineMeshBend::Bend(Beam, Segment);
	for (size_t Index = 0; Index < Beam.Positions.size(); ++Index)
	{
		EXPECT_TRUE(Bent.Positions[Index].Equals(Beam.Positions[Index], 1e-3f)) << Index;
		EXPECT_TRUE(Bent.Normals[Index].Equals(Beam.Normals[Index], 1e-4f)) << Index;
	}
}

TEST(SplineMeshBendTest, TheCrossSectionFollowsTheCurveAndItsScale)
{
	const FMeshShape Beam = MeshShapes::Make(EMeshShapeKind::BoundsBox, FBox(FVector(0.0f, -5.0f, -5.0f), FVector(100.0f, 5.0f, 5.0f)), 16);
	FSplineMeshSegment Segment;
	Segment.StartPosition = FVector(0.0f, -100.0f, 0.0f);
	Segment.EndPosition = FVector(0.0f, 100.0f, 0.0f);
	Segment.StartTangent = FVector(400.0f, 200.0f, 0.0f);
	Segment.EndTangent = FVector(-400.0f, 200.0f, 0.0f);
	Segment.EndScale = FVector2D(3.0f, 3.0f);
	// Half way along a cubic Hermite curve each end weighs 1/2 and the tangents weigh 1/8 and
	// -1/8. X is (400 + 400) / 8 = 100, and Y is (-100 + 100) / 2 + (200 - 200) / 8 = 0.
	EXPECT_TRUE(Segment.PositionAt(0.5f).Equals(FVector(100.0f, 0.0f, 0.0f), 1e-3f));
	const FMeshShape Bent = SplineMeshBend::Bend(Beam, Segment);
	for (size_t Index = 0; Index < Beam.Positions.size(); ++Index)
	{
		// The beam runs from X = 0 to X = 100, so a vertex at X = 25 belongs to the curve's point
		// at 0.25.
		const float Alpha = Beam.Positions[Index].X / 100.0f;
		// The scale grows evenly from 1 to 3. Half way it is 2, so a corner that is 7.07 from the
		// beam's axis must end up 14.14 from the curve.
		const float Scale = 1.0f + 2.0f * Alpha;
		// Across the curve by the scaled cross-section: the vertex's distance from the curve's point.
		const float Across = FMath::Sqrt(Beam.Positions[Index].Y * Beam.Positions[Index].Y + Beam.Positions[Index].Z * Beam.Positions[Index].Z);
		EXPECT_NEAR(FVector::Dist(Bent.Positions[Index], Segment.PositionAt(Alpha)), Across * Scale, 1e-2f) << Index;
		EXPECT_NEAR(Bent.Normals[Index].Size(), 1.0f, 1e-3f);
	}
}

TEST(SplineMeshBendTest, ASegmentThatIsNotFiniteGivesNoGeometry)
{
	const FMeshShape Beam = MeshShapes::Make(EMeshShapeKind::BoundsBox, FBox(FVector(0.0f, -5.0f, -5.0f), FVector(100.0f, 5.0f, 5.0f)), 16);
	FSplineMeshSegment Segment;
	Segment.EndPosition = FVector(std::nanf(""), 0.0f, 0.0f);
	EXPECT_EQ(FMeshRenderGeometry::Make(SplineMeshBend::Bend(Beam, Segment)), nullptr);
	// The same beam unbent is accepted, so the refusal above comes from the segment's NaN and not
	// from the shape.
	EXPECT_NE(FMeshRenderGeometry::Make(Beam), nullptr);
}

TEST(SplineMeshBendTest, AZeroLengthSegmentWithoutTangentsStaysFinite)
{
	const FMeshShape Beam = MeshShapes::Make(EMeshShapeKind::BoundsBox, FBox(FVector(0.0f, -5.0f, -5.0f), FVector(100.0f, 5.0f, 5.0f)), 16);
	FSplineMeshSegment Segment;
	// Both ends coincide and no tangent is set, so the curve has no direction; normalising it
	// without a fallback would put NaN into the positions and normals.
	Segment.StartPosition = Segment.EndPosition = FVector(10.0f, 20.0f, 30.0f);
	const FMeshShape Bent = SplineMeshBend::Bend(Beam, Segment);
	for (size_t Index = 0; Index < Bent.Positions.size(); ++Index)
	{
		ASSERT_TRUE(IsFinite(Bent.Positions[Index]) && IsFinite(Bent.Normals[Index])) << Index;
	}
}

TEST(MeshRenderGeometryTest, ADeferredGeometryMakesItsBuffersWhenFirstAskedAndRefusesAShapeOfOtherCounts)
{
	const FMeshShape Beam = MeshShapes::Make(EMeshShapeKind::BoundsBox, FBox(FVector(0.0f, -5.0f, -5.0f), FVector(100.0f, 5.0f, 5.0f)), 16);
	const uint32 NumVertices = uint32(Beam.Positions.size());
	const uint32 NumIndices = uint32(Beam.Indices.size());
	int32 Made = 0;
	// The counts are given before any shape exists. The maker counts its own calls in Made, which
	// shows when, and how often, the shape is really built.
	const auto Deferred = FMeshRenderGeometry::MakeDeferred(NumVertices, NumIndices, [&]() {
		++Made;
		return Beam;
	});
	ASSERT_NE(Deferred, nullptr);
	EXPECT_EQ(Deferred->GetNumVertices(), NumVertices);
	EXPECT_EQ(Deferred->GetNumIndices(), NumIndices);
	EXPECT_FALSE(Deferred->HasBuffers());
	EXPECT_EQ(Made, 0);
	Deferred->MakeBuffers();
	// The second call must find the buffers already there and not run the maker again.
	Deferred->MakeBuffers();
	EXPECT_EQ(Made, 1);
	ASSERT_TRUE(Deferred->HasBuffers());
	EXPECT_EQ(Deferred->GetLocalBox(), FMeshRenderGeometry::Make(Beam)->GetLocalBox());
	EXPECT_EQ(Deferred->GetIndexBuffer().IndexBufferRHI->GetSize(), NumIndices * sizeof(uint32));

	FSplineMeshSegment NotFinite;
	NotFinite.EndPosition = FVector(std::nanf(""), 0.0f, 0.0f);
	// Each maker returns a shape that does not match the promised counts or is not finite. The
	// geometry object exists all the same, since nothing is known until the maker runs, and it
	// must then stay without buffers.
	const struct
	{
		const char* Name;
		std::function<FMeshShape()> Maker;
	} Refused[] = {
		{"fewer vertices", [&]() { return MeshShapes::Make(EMeshShapeKind::BoundsBox, Beam.GetBox(), 1); }},
		{"not finite", [&]() { return SplineMeshBend::Bend(Beam, NotFinite); }},
		{"empty", []() { return FMeshShape(); }},
	};
	for (const auto& Case : Refused)
	{
		const auto Geometry = FMeshRenderGeometry::MakeDeferred(NumVertices, NumIndices, Case.Maker);
		ASSERT_NE(Geometry, nullptr) << Case.Name;
		Geometry->MakeBuffers();
		EXPECT_FALSE(Geometry->HasBuffers()) << Case.Name;
	}
	// Counts of zero are refused straight away, so here the caller gets null and not an object
	// without buffers.
	EXPECT_EQ(FMeshRenderGeometry::MakeDeferred(0, 0, []() { return FMeshShape(); }), nullptr);
}

class AContentMeshActor_Geometry : public AActor
{
	GENERATED_BODY(AContentMeshActor_Geometry, AActor)

public:
	AContentMeshActor_Geometry()
	{
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
		Beam = CreateDefaultSubobject<USplineMeshComponent>(TEXT("Beam"));
		// Attached to the mesh, the beam moves with the actor; the segments given to it are in its
		// own local space.
		Beam->SetupAttachment(Mesh);
	}
	UStaticMeshComponent* Mesh = nullptr;
	USplineMeshComponent* Beam = nullptr;
};
DEFINE_UCLASS(AContentMeshActor_Geometry)

using ContentMeshGeometryTest = WorldTest;

const FMeshRenderGeometry* GeometryDrawnBy(const UPrimitiveComponent* Component)
{
	// The cast gives null for a missing proxy as well as for one of another type, so callers get
	// null in both cases.
	const auto* Proxy = dynamic_cast<const FStaticMeshSceneProxy*>(Component->SceneProxy);
	return Proxy ? Proxy->GetGeometry() : nullptr;
}

TEST_F(ContentMeshGeometryTest, ComponentsOfOneMeshDrawOneGeometryAndASplineMeshItsOwnBentOne)
{
	UStaticMesh* Sphere = LoadMesh(TEXT("/Engine/BasicShapes/Sphere.Sphere"));
	UStaticMesh* BeamMesh = LoadMesh(TEXT("/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh"));
	ASSERT_TRUE(Sphere && BeamMesh);
	auto* First = Spawn<AContentMeshActor_Geometry>(FVector(0.0f, 0.0f, 0.0f));
	// 500 units away from the first, since sharing must not depend on where a component stands.
	auto* Second = Spawn<AContentMeshActor_Geometry>(FVector(500.0f, 0.0f, 0.0f));
	First->Mesh->SetStaticMesh(Sphere);
	Second->Mesh->SetStaticMesh(Sphere);
	First->Beam->SetStaticMesh(BeamMesh);
	First->Beam->SetStartAndEnd(
		FVector(0.0f, -100.0f, 0.0f), FVector(400.0f, 200.0f, 0.0f), FVector(0.0f, 100.0f, 0.0f), FVector(-400.0f, 200.0f, 0.0f));
	// The proxies take up the new meshes and the segment during the tick; they are read only after
	// it.
	World->Tick(0.1f);
	ASSERT_NE(GeometryDrawnBy(First->Mesh), nullptr);
	EXPECT_EQ(GeometryDrawnBy(First->Mesh), GeometryDrawnBy(Second->Mesh));
	EXPECT_EQ(GeometryDrawnBy(First->Mesh), Sphere->GetRenderGeometry().get());

	// The beam's bounds hold the curve (its middle lies 100 ahead of the chord), so culling keeps it.
	const FMeshRenderGeometry* Bent = GeometryDrawnBy(First->Beam);
	ASSERT_NE(Bent, nullptr);
	EXPECT_NE(Bent, BeamMesh->GetRenderGeometry().get());
	EXPECT_TRUE(Holds(First->Beam->Bounds, FVector(100.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(Holds(First->Beam->Bounds, FVector(0.0f, 100.0f, 0.0f)));

	// A segment set without updating keeps the drawn geometry; an update makes a new one.
	First->Beam->SetStartAndEnd(FVector::ZeroVector, FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f), false);
	World->Tick(0.1f);
	EXPECT_EQ(GeometryDrawnBy(First->Beam), Bent);
	// This update takes up the segment left waiting above together with the new scale: a straight
	// run of 100 along X that is twice as wide at its far end.
	First->Beam->SetEndScale(FVector2D(2.0f, 2.0f), true);
	World->Tick(0.1f);
	EXPECT_NE(GeometryDrawnBy(First->Beam), nullptr);
	// The bounds may be neither too tight nor too loose: a point 9 above the axis near the far end
	// is held, one 60 below it is not.
	EXPECT_TRUE(Holds(First->Beam->Bounds, FVector(99.0f, 0.0f, 9.0f)));
	EXPECT_FALSE(Holds(First->Beam->Bounds, FVector(100.0f, 0.0f, -60.0f)));
	// The same segment once more changes nothing: the geometry stays (held here, a new one could not take its address).
	const std::shared_ptr<const FMeshRenderGeometry> Widened = First->Beam->GetBentGeometry();
	First->Beam->SetEndScale(FVector2D(2.0f, 2.0f), true);
	World->Tick(0.1f);
	EXPECT_EQ(First->Beam->GetBentGeometry(), Widened);
	EXPECT_EQ(GeometryDrawnBy(First->Beam), Widened.get());
	// A change on one axis of the scale is enough for a new geometry, and the component has it
	// before any tick.
	First->Beam->SetEndScale(FVector2D(2.5f, 2.0f), true);
	EXPECT_NE(First->Beam->GetBentGeometry(), Widened);
}

// The bounds come from the segment, not from bending: they hold every vertex the bend makes of each kind of mesh,
// and the bend waits for the first picture.
TEST_F(ContentMeshGeometryTest, ASplineMeshsBoundsHoldItsBentMeshWhichIsMadeOnlyWhenRead)
{
	UStaticMesh* BeamMesh = LoadMesh(TEXT("/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh"));
	ASSERT_TRUE(BeamMesh);
	// Segments that are hard to bound without bending: a curve bulging away from its chord, uneven
	// and mirrored scales, a vertical run, and one with neither length nor tangents.
	const struct
	{
		FVector StartPosition, StartTangent, EndPosition, EndTangent;
		FVector2D EndScale;
	} Segments[] = {
		{FVector(0.0f, -100.0f, 0.0f), FVector(400.0f, 200.0f, 0.0f), FVector(0.0f, 100.0f, 0.0f), FVector(-400.0f, 200.0f, 0.0f),
			FVector2D(1.0f, 1.0f)},
		{FVector::ZeroVector, FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f), FVector2D(2.0f, 0.5f)},
		// A teleporter's arc: falling, the end's tangent steeper than the start's.
		{FVector(10.0f, 0.0f, 100.0f), FVector(300.0f, 50.0f, 200.0f), FVector(300.0f, 60.0f, -50.0f), FVector(250.0f, 40.0f, -400.0f),
			FVector2D(1.0f, 1.0f)},
		{FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 300.0f), FVector(0.0f, 0.0f, 200.0f), FVector(0.0f, 0.0f, 300.0f), FVector2D(-3.0f, 1.0f)},
		{FVector(5.0f, 5.0f, 5.0f), FVector::ZeroVector, FVector(5.0f, 5.0f, 5.0f), FVector::ZeroVector, FVector2D(1.0f, 1.0f)},
	};
	// The loops change the kind on the loaded mesh itself. It is put back after them, or later
	// users of this path would get the last kind tried.
	const EMeshShapeKind ShapeKind = BeamMesh->ShapeKind;
	for (EMeshShapeKind Kind : {EMeshShapeKind::BoundsBox, EMeshShapeKind::Sphere, EMeshShapeKind::Cylinder})
	{
		// Set before the component takes the mesh, so its bounds and bent geometry are made for
		// this kind.
		BeamMesh->ShapeKind = Kind;
		for (const auto& Segment : Segments)
		{
			auto* Actor = Spawn<AContentMeshActor_Geometry>();
			Actor->Beam->SetStaticMesh(BeamMesh);
			// The first setter does not update and the second does, so the segment and its scale
			// take effect together.
			Actor->Beam->SetStartAndEnd(Segment.StartPosition, Segment.StartTangent, Segment.EndPosition, Segment.EndTangent, false);
			Actor->Beam->SetEndScale(Segment.EndScale, true);
			World->Tick(0.1f);
			const FMeshRenderGeometry* Bent = GeometryDrawnBy(Actor->Beam);
			ASSERT_NE(Bent, nullptr);
			// The proxy already has its geometry and the component its bounds, yet no vertex has
			// been bent.
			EXPECT_FALSE(Bent->HasBuffers());
			Bent->MakeBuffers();
			ASSERT_TRUE(Bent->HasBuffers());
			// The same segment bent at once with the same number of slices. Both ways run the same
			// sums, so the two boxes must be equal and not merely close.
			FSplineMeshSegment Expected;
			Expected.StartPosition = Segment.StartPosition;
			Expected.StartTangent = Segment.StartTangent;
			Expected.EndPosition = Segment.EndPosition;
			Expected.EndTangent = Segment.EndTangent;
			Expected.EndScale = Segment.EndScale;
			const auto Eager = FMeshRenderGeometry::Make(SplineMeshBend::Bend(BeamMesh->GetShape(USplineMeshComponent::BendSlices), Expected));
			ASSERT_NE(Eager, nullptr);
			EXPECT_EQ(Bent->GetLocalBox(), Eager->GetLocalBox());
			const FBox& Box = Bent->GetLocalBox();
			const FTransform& ToWorld = Actor->Beam->GetComponentTransform();
			// Each bit of Corner picks the far or the near side on one axis: 5 is binary 101,
			// which gives max X, min Y and max Z.
			for (int32 Corner = 0; Corner < 8; ++Corner)
			{
				const FVector Local((Corner & 1) ? Box.Max.X : Box.Min.X, (Corner & 2) ? Box.Max.Y : Box.Min.Y, (Corner & 4) ? Box.Max.Z : Box.Min.Z);
				// A box that holds the eight corners holds everything between them, so every bent
				// vertex is covered without testing each one.
				EXPECT_TRUE(Holds(Actor->Beam->Bounds, ToWorld.TransformPosition(Local))) << int(Kind) << " " << Corner;
			}
		}
	}
	BeamMesh->ShapeKind = ShapeKind;
}

TEST_F(ContentMeshGeometryTest, AMeshWithoutAreaDrawsNothing)
{
	// A mesh made here and given no bounds has no extent, so there is nothing to build triangles
	// from.
	UStaticMesh* Point = NewObject<UStaticMesh>(GetTransientPackage());
	EXPECT_EQ(Point->GetRenderGeometry(), nullptr);
	auto* Actor = Spawn<AContentMeshActor_Geometry>();
	Actor->Mesh->SetStaticMesh(Point);
	World->Tick(0.1f);
	// A proxy is made even so and reports that it draws nothing; having a proxy does not mean
	// having geometry.
	ASSERT_NE(Actor->Mesh->SceneProxy, nullptr);
	EXPECT_TRUE(Actor->Mesh->SceneProxy->DrawsNothing());
}
}
