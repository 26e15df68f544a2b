// The viewer's raster and libzelvin's element tracer draw the same scene
// from the same camera: which object each pixel shows, and how far away it
// is, must agree (TracerView.h says how the two cameras meet).

#include "GLPictureFixture.h"
#include "GLTestMesh.h"
#include "OpenGLDrv.h"
#include "PartMeansAgree.h"
#include "ShadingRule.h"
#include "TracerView.h"
#include "ZelvinElementPasses.h"

#include "Components/PointLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "UObject/UObjectGlobals.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
using ZelvinElementPasses::FMesh;

constexpr double Pi = 3.14159265358979323846;
constexpr int32 SizeX = 320;
constexpr int32 SizeY = 240;
constexpr float HorizontalFOVDegrees = 60.0f;

// A mesh in world space (cm), drawn with one material.
FPrimitiveSceneProxy* MakeMeshProxy(const UPrimitiveComponent* Component, UMaterialInterface* Material, const FMesh& Mesh)
{
	const size_t NumVertices = Mesh.Positions.size() / 3;
	FVector Centre = FVector::ZeroVector;
	std::vector<FVector> Positions;
	for (size_t Vertex = 0; Vertex < NumVertices; ++Vertex)
	{
		Positions.emplace_back(Mesh.Positions[Vertex * 3], Mesh.Positions[Vertex * 3 + 1], Mesh.Positions[Vertex * 3 + 2]);
		Centre += Positions.back() / float(NumVertices);
	}
	// Outward from the centre, or the face's normal where a triangle gives its vertices one (a box's
	// faces have their own vertices): what lit pictures shade by.
	std::vector<FPackedNormal> Normals;
	for (const FVector& Position : Positions) Normals.push_back(FPackedNormal((Position - Centre).GetSafeNormal()));
	if (Mesh.bFaceNormals)
	{
		for (size_t Index = 0; Index + 2 < Mesh.Triangles.size(); Index += 3)
		{
			const FVector& A = Positions[Mesh.Triangles[Index]];
			const FVector Normal = ((Positions[Mesh.Triangles[Index + 1]] - A) ^ (Positions[Mesh.Triangles[Index + 2]] - A)).GetSafeNormal();
			for (int32 Corner = 0; Corner < 3; ++Corner) Normals[Mesh.Triangles[Index + Corner]] = FPackedNormal(Normal);
		}
	}
	const std::vector<uint32> Indices(Mesh.Triangles.begin(), Mesh.Triangles.end());
	return new FTestMeshProxy(Component, Material, Positions, Normals, Indices);
}

class UMeshComponent_Agree : public UPrimitiveComponent
{
	GENERATED_BODY(UMeshComponent_Agree, UPrimitiveComponent)

public:
	UMaterialInterface* Material = nullptr;
	FMesh Mesh;
	FPrimitiveSceneProxy* CreateSceneProxy() override { return MakeMeshProxy(this, Material, Mesh); }
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		if (Mesh.Positions.empty()) return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0f);
		FVector Min(Mesh.Positions[0], Mesh.Positions[1], Mesh.Positions[2]);
		FVector Max = Min;
		for (size_t Index = 0; Index < Mesh.Positions.size(); Index += 3)
		{
			const FVector Position(Mesh.Positions[Index], Mesh.Positions[Index + 1], Mesh.Positions[Index + 2]);
			Min = FVector(std::min(Min.X, Position.X), std::min(Min.Y, Position.Y), std::min(Min.Z, Position.Z));
			Max = FVector(std::max(Max.X, Position.X), std::max(Max.Y, Position.Y), std::max(Max.Z, Position.Z));
		}
		const FVector Extent = (Max - Min) * 0.5f;
		return FBoxSphereBounds((Min + Max) * 0.5f, Extent, Extent.Size());
	}
};
DEFINE_UCLASS(UMeshComponent_Agree)

class AMeshActor_Agree : public AActor
{
	GENERATED_BODY(AMeshActor_Agree, AActor)

public:
	AMeshActor_Agree()
	{
		Mesh = CreateDefaultSubobject<UMeshComponent_Agree>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UMeshComponent_Agree* Mesh = nullptr;
};
DEFINE_UCLASS(AMeshActor_Agree)

void AddVertex(FMesh& Mesh, const FVector& Position)
{
	Mesh.Positions.insert(Mesh.Positions.end(), {Position.X, Position.Y, Position.Z});
}

// Triangles are clockwise as seen from outside: the engine's front faces.
FMesh Sphere(const FVector& Centre, float Radius)
{
	constexpr int32 Rings = 48;
	constexpr int32 Segments = 96;
	FMesh Mesh;
	for (int32 Ring = 0; Ring <= Rings; ++Ring)
	{
		const double Theta = Pi * Ring / Rings;
		for (int32 Segment = 0; Segment <= Segments; ++Segment)
		{
			const double Phi = 2.0 * Pi * Segment / Segments;
			AddVertex(Mesh, Centre + FVector(std::sin(Theta) * std::cos(Phi), std::sin(Theta) * std::sin(Phi), std::cos(Theta)) * Radius);
		}
	}
	for (int32 Ring = 0; Ring < Rings; ++Ring)
	{
		for (int32 Segment = 0; Segment < Segments; ++Segment)
		{
			const int32 A = Ring * (Segments + 1) + Segment;
			const int32 B = A + Segments + 1;
			Mesh.Triangles.insert(Mesh.Triangles.end(), {A, A + 1, B, A + 1, B + 1, B});
		}
	}
	return Mesh;
}

// A box of half extents Extent turned by Yaw degrees about Z, four vertices a face.
FMesh Box(const FVector& Centre, const FVector& Extent, float Yaw)
{
	const FQuat Turn = FRotator(0.0f, Yaw, 0.0f).Quaternion();
	FMesh Mesh;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (const float Side : {-1.0f, 1.0f})
		{
			FVector Normal = FVector::ZeroVector, A = FVector::ZeroVector, B = FVector::ZeroVector;
			Normal[Axis] = Side;
			A[(Axis + 1) % 3] = 1.0f;
			B = Normal ^ A;
			const int32 First = static_cast<int32>(Mesh.Positions.size() / 3);
			for (const FVector& Corner : {Normal - A - B, Normal + A - B, Normal + A + B, Normal - A + B})
			{
				AddVertex(Mesh, Centre + Turn.RotateVector(Corner * Extent));
			}
			// Corners run counter-clockwise about the outward normal (A x B = Normal): reversed for the engine.
			Mesh.Triangles.insert(Mesh.Triangles.end(), {First, First + 2, First + 1, First, First + 3, First + 2});
		}
	}
	return Mesh;
}

FMesh Mirrored(FMesh Mesh)
{
	for (size_t Index = 1; Index < Mesh.Positions.size(); Index += 3) Mesh.Positions[Index] = -Mesh.Positions[Index];
	return Mesh;
}

std::array<float, 3> MirroredArray(const FVector& Vector)
{
	return {Vector.X, -Vector.Y, Vector.Z};
}

// The tracer's camera for the view looking at Target.
ZelvinElementPasses::FView TracerCamera(const FScenePictureView& View, const FVector& Target)
{
	const FVector Up = View.Rotation.Quaternion().GetAxisZ();
	return ZelvinElementPasses::MirroredView({View.Location.X, View.Location.Y, View.Location.Z}, {Target.X, Target.Y, Target.Z}, {Up.X, Up.Y, Up.Z},
		View.FOVDegrees, View.SizeX, View.SizeY);
}

// Each object's flat colour in the raster: far apart, so that one label a pixel is never in doubt.
const FLinearColor ObjectColours[] = {FLinearColor(1.0f, 0.0f, 0.0f), FLinearColor(0.0f, 1.0f, 0.0f), FLinearColor(0.0f, 0.0f, 1.0f),
	FLinearColor(1.0f, 1.0f, 0.0f), FLinearColor(0.0f, 1.0f, 1.0f)};

int32 RasterLabel(const FLinearColor& Pixel)
{
	if (Pixel.R + Pixel.G + Pixel.B < 0.02f) return -1;
	for (int32 Index = 0; Index < int32(std::size(ObjectColours)); ++Index)
	{
		const FLinearColor& Colour = ObjectColours[Index];
		// Emitted light goes through the tone curve as all light does.
		const float R = ShadingRule::ToneCurve(Colour.R), G = ShadingRule::ToneCurve(Colour.G), B = ShadingRule::ToneCurve(Colour.B);
		if (std::fabs(Pixel.R - R) < 0.02f && std::fabs(Pixel.G - G) < 0.02f && std::fabs(Pixel.B - B) < 0.02f) return Index;
	}
	return -2;
}

// Whether the raster's depth runs straight through (X, Y) across and down: not on a crease, where two faces of
// one object meet. The tracer's value is the mean of its jittered samples over the pixel, the raster's the
// depth at its centre; the two are the same where the depth is smooth, not where it bends within the pixel.
bool Smooth(const TArray<float>& Depths, int32 X, int32 Y)
{
	if (X == 0 || Y == 0 || X == SizeX - 1 || Y == SizeY - 1) return false;
	const auto At = [&](int32 AtX, int32 AtY) { return double(Depths[AtY * SizeX + AtX]); };
	const double Centre = At(X, Y);
	const double Across = std::fabs(At(X - 1, Y) + At(X + 1, Y) - 2.0 * Centre);
	const double Down = std::fabs(At(X, Y - 1) + At(X, Y + 1) - 2.0 * Centre);
	return std::max(Across, Down) <= 1e-3 * Centre;
}

class RasterAgreesWithElementTracerTest : public GLPictureTest
{
protected:
	// An object of the flat colour Colour: the emitter material in a world without lights shows its colour only.
	void Spawn(const FMesh& Mesh, const FLinearColor& Colour, const TCHAR* Base = TEXT("/Game/Material/Emitter.Emitter"))
	{
		UMaterialInterface* Parent = LoadMaterial(Base);
		ASSERT_NE(Parent, nullptr);
		UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Parent, World);
		Material->SetVectorParameterValue(FName(TEXT("Color")), Colour);
		auto* Actor = World->SpawnActor<AMeshActor_Agree>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
		Actor->Mesh->Material = Material;
		Actor->Mesh->Mesh = Mesh;
		Actor->Mesh->UpdateBounds();
		Actor->Mesh->MarkRenderStateDirty();
	}
};

TEST_F(RasterAgreesWithElementTracerTest, ObjectIdsAndDepthsAgreeFromOneCamera)
{
	if (!Drawer) GTEST_SKIP() << "no GL context could be made";
	// Objects at different depths, overlapping in the view; faces square to the view and slanted ones.
	const std::vector<FMesh> Meshes = {Box(FVector(900.0f, 0.0f, 0.0f), FVector(20.0f, 500.0f, 300.0f), 0.0f),
		Sphere(FVector(600.0f, 120.0f, 40.0f), 110.0f), Box(FVector(450.0f, -90.0f, -20.0f), FVector(50.0f, 60.0f, 70.0f), 35.0f),
		Sphere(FVector(280.0f, 30.0f, -45.0f), 30.0f), Box(FVector(350.0f, 60.0f, 80.0f), FVector(25.0f, 25.0f, 25.0f), 0.0f)};
	for (size_t Index = 0; Index < Meshes.size(); ++Index) Spawn(Meshes[Index], ObjectColours[Index]);
	World->Tick(0.1f);

	FScenePictureView View;
	View.Location = FVector(-40.0f, 25.0f, 30.0f);
	const FVector Target(600.0f, 0.0f, 0.0f);
	View.Rotation = (Target - View.Location).Rotation();
	View.FOVDegrees = HorizontalFOVDegrees;
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	TArray<FLinearColor> Colours;
	TArray<float> ViewDepths;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Colours));
	ASSERT_TRUE(Drawer->DrawDepth(*World, View, ViewDepths));

	const double TanHalfX = TracerView::TanHalfX(View);
	const double TanHalfY = TracerView::TanHalfY(View);
	std::vector<FMesh> MirroredMeshes;
	for (const FMesh& Mesh : Meshes) MirroredMeshes.push_back(Mirrored(Mesh));
	ZelvinElementPasses::FPasses Traced;
	// Each pass samples every pixel once at a jittered spot; the mean of many stands for its centre.
	ASSERT_TRUE(TracerView::Trace(MirroredMeshes, View, Target, 64, Traced));

	std::vector<int32> RasterLabels(size_t(SizeX) * SizeY);
	for (int32 Pixel = 0; Pixel < SizeX * SizeY; ++Pixel) RasterLabels[Pixel] = RasterLabel(Colours[Pixel]);
	int32 DepthsCompared = 0, DepthsOff = 0;
	double WorstDepth = 0.0;
	const TracerView::FAgreement Agreement =
		TracerView::CompareLabels(RasterLabels, Traced.Ids, SizeX, SizeY, int32(Meshes.size()), [&](int32 X, int32 Y, int32 /*Label*/) {
			if (!Smooth(ViewDepths, X, Y)) return;
			// The raster's depth runs along the view axis; the tracer's along the unit ray through the pixel's centre.
			const int32 Pixel = Y * SizeX + X;
			const double NdcX = 2.0 * (X + 0.5) / SizeX - 1.0;
			const double NdcY = 1.0 - 2.0 * (Y + 0.5) / SizeY;
			const double RayLength = std::sqrt(1.0 + NdcX * NdcX * TanHalfX * TanHalfX + NdcY * NdcY * TanHalfY * TanHalfY);
			const double RasterDistance = ViewDepths[Pixel] * RayLength;
			const double Relative = std::fabs(RasterDistance - Traced.Distances[Pixel]) / RasterDistance;
			++DepthsCompared;
			DepthsOff += Relative > 1e-3;
			WorstDepth = std::max(WorstDepth, Relative);
		});
	// Every object is seen over a fair area, so that the figures below mean something.
	for (size_t Index = 0; Index < Meshes.size(); ++Index) EXPECT_GT(Agreement.PixelsOf[Index], 200) << "object " << Index;
	ASSERT_GT(Agreement.Compared, SizeX * SizeY / 2);
	EXPECT_GE(double(Agreement.Agreeing), 0.99 * Agreement.Compared)
		<< Agreement.Agreeing << " of " << Agreement.Compared << " pixels away from silhouettes agree";
	EXPECT_EQ(DepthsOff, 0) << "of " << DepthsCompared << " depths; the worst is off by " << WorstDepth << " relative";
}

// Matte parts (the general base material as the scene reader makes a matte one: no metal, roughness 1, no
// specular) under a directional and a point light, in the viewer's drawer and in libzelvin's MIS path tracer
// at depth 1 (direct light), both through the same filmic tone curve: per part, the mean colour agrees. The
// parts stand apart and the lights shine from above and in front, so that no part shadows another (the
// drawer draws no shadows; the tracer would).
TEST_F(RasterAgreesWithElementTracerTest, MatteShadingAgreesWithThePathTracersDirectLight)
{
	if (!Drawer) GTEST_SKIP() << "no GL context could be made";
	std::vector<FMesh> Meshes = {Box(FVector(600.0f, -160.0f, 0.0f), FVector(50.0f, 50.0f, 50.0f), 30.0f),
		Box(FVector(600.0f, 0.0f, -20.0f), FVector(40.0f, 40.0f, 70.0f), -20.0f),
		Box(FVector(600.0f, 160.0f, 10.0f), FVector(45.0f, 60.0f, 45.0f), 10.0f)};
	for (FMesh& Mesh : Meshes) Mesh.bFaceNormals = true;
	const FLinearColor Colours[] = {FLinearColor(0.8f, 0.1f, 0.1f), FLinearColor(0.5f, 0.5f, 0.5f), FLinearColor(0.2f, 0.4f, 0.7f)};
	for (size_t Index = 0; Index < Meshes.size(); ++Index)
	{
		Spawn(Meshes[Index], Colours[Index], TEXT("/Game/Material/GeneralMaterial.GeneralMaterial"));
	}
	const FRotator SunRotation(-50.0f, 20.0f, 0.0f);
	constexpr float SunIntensity = 2.5f;
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, SunRotation, FActorSpawnParameters());
	Sun->GetLightComponent()->SetIntensity(SunIntensity);
	const FVector LampAt(250.0f, 40.0f, 250.0f);
	constexpr float LampIntensity = 5000.0f;
	AActor* Lamp = World->SpawnActor<AActor>(LampAt, FRotator::ZeroRotator, FActorSpawnParameters());
	UPointLightComponent* Point = NewObject<UPointLightComponent>(Lamp);
	Lamp->SetRootComponent(Point);
	Point->SetWorldLocation(LampAt);
	Point->SetIntensity(LampIntensity);
	Point->AttenuationRadius = 1.0e6f;
	Point->RegisterComponent();
	World->Tick(0.1f);

	FScenePictureView View;
	View.Location = FVector(0.0f, 0.0f, 150.0f);
	const FVector Target(600.0f, 0.0f, 0.0f);
	View.Rotation = (Target - View.Location).Rotation();
	View.FOVDegrees = HorizontalFOVDegrees;
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	TArray<FLinearColor> Shown;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Shown));

	const ZelvinElementPasses::FView Camera = TracerCamera(View, Target);
	std::vector<FMesh> MirroredMeshes;
	for (const FMesh& Mesh : Meshes) MirroredMeshes.push_back(Mirrored(Mesh));
	// The drawer's rule in the tracer's terms: a directional light brings its intensity per unit area facing it;
	// a point light 16 x its intensity over the squared distance in centimetres.
	ZelvinElementPasses::FDirectLight Light;
	for (const FLinearColor& Colour : Colours) Light.Colours.push_back({Colour.R, Colour.G, Colour.B});
	Light.Direction = MirroredArray(SunRotation.Vector());
	Light.Irradiance = {SunIntensity, SunIntensity, SunIntensity};
	Light.Position = MirroredArray(LampAt);
	Light.Intensity = {16.0f * LampIntensity, 16.0f * LampIntensity, 16.0f * LampIntensity};
	Light.Exposure = ShadingRule::Exposure;
	ZelvinElementPasses::FPasses Traced;
	std::vector<float> TracedColour;
	try
	{
		Traced = ZelvinElementPasses::Render(MirroredMeshes, Camera, 50.0f, 2000.0f, 16);
		TracedColour = ZelvinElementPasses::RenderDirectLight(MirroredMeshes, Light, Camera, 64);
	}
	catch (const std::exception& Error)
	{
		FAIL() << "libzelvin: " << Error.what();
	}
	std::vector<float> Viewer;
	for (const FLinearColor& Pixel : Shown) Viewer.insert(Viewer.end(), {Pixel.R, Pixel.G, Pixel.B});
	ExpectPartMeansAgree(Traced.Ids, SizeX, SizeY, Viewer, TracedColour, Meshes.size(), 0.05);
}
}
