// Content static meshes and spline meshes as the raster draws them: a basic
// shape fills its bounds, a mesh known only by its bounds is its box, and a
// spline mesh's pixels follow its curve, drawn anew when its segment changes.

#include "GLPictureFixture.h"
#include "OpenGLDrv.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Math/IntPoint.h"
#include "UObject/UObjectGlobals.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace
{
class AContentMeshActor_Picture : public AActor
{
	GENERATED_BODY(AContentMeshActor_Picture, AActor)

public:
	AContentMeshActor_Picture()
	{
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UStaticMeshComponent* Mesh = nullptr;
};
DEFINE_UCLASS(AContentMeshActor_Picture)

class ASplineMeshActor_Picture : public AActor
{
	GENERATED_BODY(ASplineMeshActor_Picture, AActor)

public:
	ASplineMeshActor_Picture()
	{
		Beam = CreateDefaultSubobject<USplineMeshComponent>(TEXT("Beam"));
		SetRootComponent(Beam);
	}
	USplineMeshComponent* Beam = nullptr;
};
DEFINE_UCLASS(ASplineMeshActor_Picture)

const FLinearColor Background(0.05f, 0.1f, 0.2f, 1.0f);

class ContentMeshPictureTest : public GLPictureTest
{
protected:
	void SetUp() override
	{
		GLPictureTest::SetUp();
		ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-60.0f, 0.0f, 0.0f), FActorSpawnParameters());
		Sun->GetLightComponent()->SetIntensity(3.0f);
		ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
		Sky->GetLightComponent()->SetIntensity(0.4f);
		// Odd sizes: the centre pixel lies on the view's axis.
		View.SizeX = 129;
		View.SizeY = 129;
		View.FOVDegrees = 40.0f;
		View.ClearColor = Background;
	}

	UMaterialInterface* Glowing(const FLinearColor& Colour)
	{
		UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Emitter.Emitter")), World);
		Material->SetVectorParameterValue(FName(TEXT("Color")), Colour);
		return Material;
	}

	AContentMeshActor_Picture* SpawnMesh(const TCHAR* Path, const FVector& Location, UMaterialInterface* Material)
	{
		auto* Actor = World->SpawnActor<AContentMeshActor_Picture>(Location, FRotator::ZeroRotator, FActorSpawnParameters());
		Actor->Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, Path));
		Actor->Mesh->SetMaterial(0, Material);
		World->Tick(0.1f);
		return Actor;
	}

	// The pixel (column, row; rows top to bottom) that shows World, or (-1, -1) behind the view.
	FIntPoint PixelOf(const FVector& Point) const
	{
		const FRotationMatrix Axes(View.Rotation);
		const FVector Relative = Point - View.Location;
		const float Depth = Relative | Axes.GetScaledAxis(EAxis::X);
		if (Depth <= 0.0f) return FIntPoint(-1, -1);
		const float Focal = 0.5f * float(View.SizeX) / std::tan(FMath::DegreesToRadians(View.FOVDegrees) * 0.5f);
		const float Column = 0.5f * float(View.SizeX) + (Relative | Axes.GetScaledAxis(EAxis::Y)) / Depth * Focal;
		const float Row = 0.5f * float(View.SizeY) - (Relative | Axes.GetScaledAxis(EAxis::Z)) / Depth * Focal;
		return FIntPoint(int32(std::floor(Column)), int32(std::floor(Row)));
	}

	bool Covered(const TArray<FLinearColor>& Pixels, const FIntPoint& Pixel) const
	{
		if (Pixel.X < 0 || Pixel.Y < 0 || Pixel.X >= View.SizeX || Pixel.Y >= View.SizeY) return false;
		const FLinearColor& Colour = Pixels[Pixel.Y * View.SizeX + Pixel.X];
		return FMath::Abs(Colour.R - Background.R) > 0.1f || FMath::Abs(Colour.G - Background.G) > 0.1f;
	}

	bool CoveredAtOffset(const TArray<FLinearColor>& Pixels, int32 Right, int32 Down) const
	{
		return Covered(Pixels, FIntPoint(View.SizeX / 2 + Right, View.SizeY / 2 + Down));
	}

	FScenePictureView View;
};

// 300 ahead of the view, which looks along +X from the origin: a 100-unit
// square's front face spans 35 pixels to each side of the centre, the
// sphere of radius 50 30 pixels.
TEST_F(ContentMeshPictureTest, EachContentMeshFillsItsBoundsAsItsShape)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const struct
	{
		const TCHAR* Path;
		// Offsets from the centre pixel (right, down) and whether the mesh covers them.
		std::vector<std::tuple<int32, int32, bool>> Probes;
	} Cases[] = {
		{TEXT("/Engine/BasicShapes/Cube.Cube"), {{0, 0, true}, {30, 30, true}, {-30, -30, true}, {-30, 30, true}, {40, 0, false}, {0, -40, false}}},
		{TEXT("/Engine/BasicShapes/Sphere.Sphere"),
			{{0, 0, true}, {0, 27, true}, {-18, -18, true}, {24, 24, false}, {-24, 24, false}, {34, 0, false}}},
		// Seen from the side, the cylinder standing on Z is its square.
		{TEXT("/Engine/BasicShapes/Cylinder.Cylinder"), {{0, 0, true}, {25, 32, true}, {-25, -32, true}, {0, 40, false}}},
		// Only its bounds are known (100 by 100 by 20): drawn as that box.
		{TEXT("/Game/VRContent/VirtualReality/Meshes/BeaconDirection.BeaconDirection"),
			{{30, 0, true}, {-30, 5, true}, {0, -10, false}, {40, 0, false}}},
	};
	for (const auto& Case : Cases)
	{
		AContentMeshActor_Picture* Actor = SpawnMesh(Case.Path, FVector(300.0f, 0.0f, 0.0f), Glowing(FLinearColor(0.9f, 0.6f, 0.1f, 1.0f)));
		TArray<FLinearColor> Pixels;
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		for (const auto& [Right, Down, bCovered] : Case.Probes)
		{
			EXPECT_EQ(CoveredAtOffset(Pixels, Right, Down), bCovered) << TCHAR_TO_UTF8(Case.Path) << " at " << Right << ", " << Down;
		}
		Actor->Destroy();
		World->Tick(0.1f);
	}
}

// Front faces face outwards: with back faces culled, what the view sees of
// each shape is its near side (a shape wound the other way would show its
// far side, 100 further), and the shading is the same on both shapes' points
// facing the view (the same normal).
TEST_F(ContentMeshPictureTest, TheFacesSeenAreTheNearFacesLitByTheirOutwardNormals)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
	Material->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.8f, 0.5f, 0.3f, 1.0f));
	const int32 Centre = (View.SizeY / 2) * View.SizeX + View.SizeX / 2;
	const TCHAR* Paths[] = {TEXT("/Engine/BasicShapes/Cube.Cube"), TEXT("/Engine/BasicShapes/Sphere.Sphere"),
		TEXT("/Engine/BasicShapes/Cylinder.Cylinder"), TEXT("/Game/VRContent/VirtualReality/Meshes/1x1_cube.1x1_cube")};
	FLinearColor Shaded[4];
	for (int32 Index = 0; Index < 4; ++Index)
	{
		AContentMeshActor_Picture* Actor = SpawnMesh(Paths[Index], FVector(300.0f, 0.0f, 0.0f), Material);
		TArray<float> Depths;
		ASSERT_TRUE(Drawer->DrawDepth(*World, View, Depths));
		EXPECT_NEAR(Depths[Centre], 250.0f, 0.5f) << TCHAR_TO_UTF8(Paths[Index]);
		TArray<FLinearColor> Pixels;
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		Shaded[Index] = Pixels[Centre];
		Actor->Destroy();
		World->Tick(0.1f);
	}
	for (int32 Index = 1; Index < 4; ++Index)
	{
		EXPECT_NEAR(Shaded[Index].R, Shaded[0].R, 0.02f) << TCHAR_TO_UTF8(Paths[Index]);
		EXPECT_NEAR(Shaded[Index].G, Shaded[0].G, 0.02f) << TCHAR_TO_UTF8(Paths[Index]);
	}
	// The sun falls on it: brighter than the sky's light alone would make it.
	EXPECT_GT(Shaded[0].R, 0.8f * 0.4f * 0.25f + 0.1f);
}

// A beam bent off its chord, seen from above: the curve's middle lies 100
// ahead (+X) of the chord's middle.
TEST_F(ContentMeshPictureTest, ASplineMeshIsDrawnAlongItsCurveAndAgainWhenItsSegmentChanges)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	View.Location = FVector(50.0f, 0.0f, 300.0f);
	View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
	auto* Actor = World->SpawnActor<ASplineMeshActor_Picture>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	USplineMeshComponent* Beam = Actor->Beam;
	Beam->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, TEXT("/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh")));
	Beam->SetMaterial(0, Glowing(FLinearColor(1.0f, 0.3f, 0.2f, 1.0f)));
	const FVector Start(0.0f, -100.0f, 0.0f);
	const FVector End(0.0f, 100.0f, 0.0f);
	Beam->SetStartAndEnd(Start, FVector(400.0f, 200.0f, 0.0f), End, FVector(-400.0f, 200.0f, 0.0f));
	World->Tick(0.1f);
	const FIntPoint CurveMiddle = PixelOf(FVector(100.0f, 0.0f, 0.0f));
	const FIntPoint ChordMiddle = PixelOf(FVector(0.0f, 0.0f, 0.0f));
	ASSERT_NE(CurveMiddle, ChordMiddle);

	TArray<FLinearColor> Bent;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Bent));
	EXPECT_TRUE(Covered(Bent, CurveMiddle));
	EXPECT_FALSE(Covered(Bent, ChordMiddle));
	EXPECT_TRUE(Covered(Bent, PixelOf(Start + FVector(1.0f, 0.0f, 0.0f))));

	// Set without updating the mesh: the picture stays.
	Beam->SetStartAndEnd(Start, End - Start, End, End - Start, false);
	World->Tick(0.1f);
	TArray<FLinearColor> Kept;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Kept));
	EXPECT_TRUE(Covered(Kept, CurveMiddle));
	EXPECT_FALSE(Covered(Kept, ChordMiddle));

	// Straight along the chord, updated: the next picture shows the new segment.
	Beam->SetStartAndEnd(Start, End - Start, End, End - Start, true);
	World->Tick(0.1f);
	TArray<FLinearColor> Straight;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Straight));
	EXPECT_FALSE(Covered(Straight, CurveMiddle));
	EXPECT_TRUE(Covered(Straight, ChordMiddle));

	// Thicker towards the end: 3 times the start's half width (5) at the end.
	Beam->SetEndScale(FVector2D(3.0f, 3.0f), true);
	World->Tick(0.1f);
	TArray<FLinearColor> Widened;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Widened));
	EXPECT_FALSE(Covered(Straight, PixelOf(End + FVector(12.0f, -2.0f, 0.0f))));
	EXPECT_TRUE(Covered(Widened, PixelOf(End + FVector(12.0f, -2.0f, 0.0f))));
	EXPECT_FALSE(Covered(Widened, PixelOf(Start + FVector(12.0f, 2.0f, 0.0f))));
}

// Every change gives new geometry and the old goes: over many pictures the
// backend lets go of what was drawn before (and packs what is left) and
// still draws each picture's own segment.
TEST_F(ContentMeshPictureTest, ASegmentChangedEveryPictureIsDrawnAsItIsEachTime)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	View.Location = FVector(50.0f, 0.0f, 300.0f);
	View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
	UStaticMesh* BeamMesh = LoadObject<UStaticMesh>(nullptr, TEXT("/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh"));
	UMaterialInterface* Material = Glowing(FLinearColor(1.0f, 0.3f, 0.2f, 1.0f));
	// A steady beam beside the changing one, so that the backend keeps geometry it must not lose.
	auto* Steady = World->SpawnActor<ASplineMeshActor_Picture>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	Steady->Beam->SetStaticMesh(BeamMesh);
	Steady->Beam->SetMaterial(0, Material);
	Steady->Beam->SetStartAndEnd(
		FVector(-30.0f, -50.0f, 0.0f), FVector(0.0f, 100.0f, 0.0f), FVector(-30.0f, 50.0f, 0.0f), FVector(0.0f, 100.0f, 0.0f));
	auto* Changing = World->SpawnActor<ASplineMeshActor_Picture>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	Changing->Beam->SetStaticMesh(BeamMesh);
	Changing->Beam->SetMaterial(0, Material);
	const FVector Start(0.0f, -100.0f, 0.0f);
	const FVector End(0.0f, 100.0f, 0.0f);
	const FIntPoint CurveMiddle = PixelOf(FVector(100.0f, 0.0f, 0.0f));
	const FIntPoint ChordMiddle = PixelOf(FVector(0.0f, 0.0f, 0.0f));
	const FIntPoint SteadyMiddle = PixelOf(FVector(-30.0f, 0.0f, 0.0f));
	for (int32 Picture = 0; Picture < 12; ++Picture)
	{
		const bool bBent = Picture % 2 == 0;
		if (bBent)
			Changing->Beam->SetStartAndEnd(Start, FVector(400.0f, 200.0f, 0.0f), End, FVector(-400.0f, 200.0f, 0.0f));
		else
			Changing->Beam->SetStartAndEnd(Start, End - Start, End, End - Start);
		World->Tick(0.1f);
		TArray<FLinearColor> Pixels;
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		EXPECT_EQ(Covered(Pixels, CurveMiddle), bBent) << "picture " << Picture;
		EXPECT_EQ(Covered(Pixels, ChordMiddle), !bBent) << "picture " << Picture;
		EXPECT_TRUE(Covered(Pixels, SteadyMiddle)) << "picture " << Picture;
	}
}
}
