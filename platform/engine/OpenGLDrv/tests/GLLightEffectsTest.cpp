// Shadows, IES profiles, height fog and multisampled edges in the GL
// drawer's pictures, each against what it should change: a picture with the
// effect beside the same picture without it (and without the light), so that
// what is checked is the effect's own share, whatever the lighting rule.

#include "GLPictureFixture.h"
#include "GLTestMesh.h"
#include "ShadingRule.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Math/Float16.h"
#include "Textures/TextureLightProfile.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float Pi = 3.14159265358979f;

// An axis-aligned box around its origin (HalfSize each way), a flat normal per face.
void BoxMesh(const FVector& HalfSize, std::vector<FVector>& Positions, std::vector<FPackedNormal>& Normals, std::vector<uint32>& Indices)
{
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (const float Side : {-1.0f, 1.0f})
		{
			FVector Normal(0.0f, 0.0f, 0.0f);
			Normal[Axis] = Side;
			// Two axes along the face, ordered so that the corners run clockwise as seen from outside.
			FVector U(0.0f, 0.0f, 0.0f);
			FVector V(0.0f, 0.0f, 0.0f);
			U[(Axis + 1) % 3] = 1.0f;
			V[(Axis + 2) % 3] = Side;
			const uint32 First = uint32(Positions.size());
			for (const auto& [A, B] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}})
			{
				const FVector Corner = Normal + U * A + V * B;
				Positions.push_back(FVector(Corner.X * HalfSize.X, Corner.Y * HalfSize.Y, Corner.Z * HalfSize.Z));
				Normals.push_back(FPackedNormal(Normal));
			}
			Indices.insert(Indices.end(), {First, First + 1, First + 2, First, First + 2, First + 3});
		}
	}
}

class UBoxComponent_GL : public UPrimitiveComponent
{
	GENERATED_BODY(UBoxComponent_GL, UPrimitiveComponent)

public:
	UMaterialInterface* Material = nullptr;
	FVector HalfSize = FVector(50.0f, 50.0f, 50.0f);
	FPrimitiveSceneProxy* CreateSceneProxy() override
	{
		std::vector<FVector> Positions;
		std::vector<FPackedNormal> Normals;
		std::vector<uint32> Indices;
		BoxMesh(HalfSize, Positions, Normals, Indices);
		// Both faces: a box is seen from inside too (a wall's back), as the viewer's meshes are.
		return new FTestMeshProxy(this, Material, Positions, Normals, Indices, true);
	}
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		return FBoxSphereBounds(LocalToWorld.GetLocation(), HalfSize, HalfSize.Size());
	}
};
DEFINE_UCLASS(UBoxComponent_GL)

class ABoxActor_GL : public AActor
{
	GENERATED_BODY(ABoxActor_GL, AActor)

public:
	ABoxActor_GL()
	{
		Box = CreateDefaultSubobject<UBoxComponent_GL>(TEXT("Box"));
		SetRootComponent(Box);
	}
	UBoxComponent_GL* Box = nullptr;
};
DEFINE_UCLASS(ABoxActor_GL)

class APointLight_GL : public AActor
{
	GENERATED_BODY(APointLight_GL, AActor)

public:
	APointLight_GL()
	{
		Light = CreateDefaultSubobject<UPointLightComponent>(TEXT("Light"));
		SetRootComponent(Light);
	}
	UPointLightComponent* Light = nullptr;
};
DEFINE_UCLASS(APointLight_GL)

class ASpotLight_GL : public AActor
{
	GENERATED_BODY(ASpotLight_GL, AActor)

public:
	ASpotLight_GL()
	{
		Light = CreateDefaultSubobject<USpotLightComponent>(TEXT("Light"));
		SetRootComponent(Light);
	}
	USpotLightComponent* Light = nullptr;
};
DEFINE_UCLASS(ASpotLight_GL)

constexpr float SkyIntensity = 0.4f;

class GLLightEffectsTest : public GLPictureTest
{
protected:
	void SetUp() override
	{
		GLPictureTest::SetUp();
		ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
		Sky->GetLightComponent()->SetIntensity(SkyIntensity);
		View.SizeX = 160;
		View.SizeY = 120;
		View.FOVDegrees = 60.0f;
		View.ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
	}
	void TearDown() override
	{
		StandIn::SetPictureQuality(FScenePictureQuality());
		GLPictureTest::TearDown();
	}

	UMaterialInterface* Matte(const FLinearColor& Color)
	{
		UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
		Material->SetVectorParameterValue(FName(TEXT("Color")), Color);
		return Material;
	}

	ABoxActor_GL* SpawnBox(const FVector& At, const FVector& HalfSize, UMaterialInterface* Material)
	{
		auto* Actor = World->SpawnActor<ABoxActor_GL>(At, FRotator::ZeroRotator, FActorSpawnParameters());
		Actor->Box->Material = Material;
		Actor->Box->HalfSize = HalfSize;
		Actor->Box->UpdateBounds();
		Actor->Box->MarkRenderStateDirty();
		return Actor;
	}

	// The pixel (column, row) that shows World in the view.
	std::pair<int32, int32> PixelOf(const FVector& At) const
	{
		const FQuat Quat = View.Rotation.Quaternion();
		const FVector ToPoint = At - View.Location;
		const float Depth = FVector::DotProduct(Quat.GetAxisX(), ToPoint);
		const float Scale = 1.0f / std::tan(View.FOVDegrees * 0.5f * Pi / 180.0f);
		const float X = FVector::DotProduct(Quat.GetAxisY(), ToPoint) / Depth * Scale;
		const float Y = FVector::DotProduct(Quat.GetAxisZ(), ToPoint) / Depth * Scale * View.SizeX / View.SizeY;
		return {int32(std::floor((X + 1.0f) * 0.5f * View.SizeX)), int32(std::floor((1.0f - Y) * 0.5f * View.SizeY))};
	}

	TArray<FLinearColor> Picture()
	{
		World->Tick(0.1f);
		TArray<FLinearColor> Pixels;
		EXPECT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		return Pixels;
	}

	// A box of 100 cm in Material on a floor, a sun down at 45 degrees towards +X over it and the view looking
	// down from 700 cm: the box's shadow falls on X from 50 to 150 cm, Y within 50 cm.
	ADirectionalLight* BoxOnFloorUnderSun(UMaterialInterface* Material)
	{
		SpawnBox(FVector(0.0f, 0.0f, -5.0f), FVector(600.0f, 600.0f, 5.0f), Matte(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)));
		SpawnBox(FVector(0.0f, 0.0f, 50.0f), FVector(50.0f, 50.0f, 50.0f), Material);
		auto* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-45.0f, 0.0f, 0.0f), FActorSpawnParameters());
		Sun->GetLightComponent()->SetIntensity(3.0f);
		View.Location = FVector(0.0f, 0.0f, 700.0f);
		View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
		return Sun;
	}

	FLinearColor At(const TArray<FLinearColor>& Pixels, const FVector& Point) const
	{
		const auto [Column, Row] = PixelOf(Point);
		if (Column < 0 || Row < 0 || Column >= View.SizeX || Row >= View.SizeY || Pixels.Num() != View.SizeX * View.SizeY) return FLinearColor();
		return Pixels[Row * View.SizeX + Column];
	}

	static constexpr float LampHeight = 200.0f;
	// A grey floor under a point light LampHeight over it that casts no shadow, seen from above.
	APointLight_GL* LampOverFloor()
	{
		SpawnBox(FVector(0.0f, 0.0f, -5.0f), FVector(800.0f, 800.0f, 5.0f), Matte(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)));
		// The reader's profiled lights point up.
		auto* Lamp = World->SpawnActor<APointLight_GL>(FVector(0.0f, 0.0f, LampHeight), FRotator(90.0f, 0.0f, 0.0f), FActorSpawnParameters());
		Lamp->Light->AttenuationRadius = 100000.0f;
		Lamp->Light->SetCastShadows(false);
		View.Location = FVector(0.0f, 0.0f, 500.0f);
		View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
		View.FOVDegrees = 100.0f;
		return Lamp;
	}

	FScenePictureView View;
};

// A box of 100 cm on a floor, seen from above; the light's kind and where it stands.
enum class ELightKind
{
	Directional,
	Spot,
	Point
};

struct FShadowCase
{
	const char* Name;
	ELightKind Kind;
	bool bLightCasts;
	bool bBoxCasts;
};

class GLShadowTest : public GLLightEffectsTest, public ::testing::WithParamInterface<FShadowCase>
{
};

// The floor point behind the box as the light sees it is darker than the lit floor by the light's whole share
// there (what the same picture has more than one without the light) when both the light and the box cast
// shadows; otherwise it keeps it. A floor point beside the box keeps the light's share in every case.
TEST_P(GLShadowTest, TheFloorBehindABoxLosesTheLightsShareOnlyWhereBothCastShadows)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const FShadowCase& Case = GetParam();
	SpawnBox(FVector(0.0f, 0.0f, -5.0f), FVector(600.0f, 600.0f, 5.0f), Matte(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)));
	ABoxActor_GL* Box = SpawnBox(FVector(0.0f, 0.0f, 50.0f), FVector(50.0f, 50.0f, 50.0f), Matte(FLinearColor(0.8f, 0.2f, 0.2f, 1.0f)));
	Box->Box->SetCastShadow(Case.bBoxCasts);
	View.Location = FVector(0.0f, 0.0f, 700.0f);
	View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);

	// Every light throws the box's shadow over (110, 0, 0) and lights (110, 200, 0) unhindered.
	const FVector Shadowed(110.0f, 0.0f, 0.0f);
	const FVector Beside(110.0f, 200.0f, 0.0f);
	ULightComponent* Light = nullptr;
	AActor* Owner = nullptr;
	if (Case.Kind == ELightKind::Directional)
	{
		// Down at 45 degrees towards +X.
		auto* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-45.0f, 0.0f, 0.0f), FActorSpawnParameters());
		Light = Sun->GetLightComponent();
		Light->SetIntensity(3.0f);
		Owner = Sun;
	}
	else
	{
		const FVector From(-140.0f, 0.0f, 250.0f);
		const FRotator Towards = (Shadowed - From).Rotation();
		if (Case.Kind == ELightKind::Spot)
		{
			auto* Spot = World->SpawnActor<ASpotLight_GL>(From, Towards, FActorSpawnParameters());
			Spot->Light->OuterConeAngle = 60.0f;
			Spot->Light->InnerConeAngle = 55.0f;
			Spot->Light->AttenuationRadius = 5000.0f;
			Light = Spot->Light;
			Owner = Spot;
		}
		else
		{
			auto* Point = World->SpawnActor<APointLight_GL>(From, FRotator::ZeroRotator, FActorSpawnParameters());
			Point->Light->AttenuationRadius = 5000.0f;
			Light = Point->Light;
			Owner = Point;
		}
		Light->SetIntensity(20000.0f);
	}
	Light->SetCastShadows(Case.bLightCasts);
	const TArray<FLinearColor> Lit = Picture();
	Owner->SetActorHiddenInGame(true);
	const TArray<FLinearColor> Unlit = Picture();

	const float ShareBehind = At(Lit, Shadowed).R - At(Unlit, Shadowed).R;
	Light->SetCastShadows(false);
	Owner->SetActorHiddenInGame(false);
	const TArray<FLinearColor> Unshadowed = Picture();
	const float FullShareBehind = At(Unshadowed, Shadowed).R - At(Unlit, Shadowed).R;
	ASSERT_GT(FullShareBehind, 0.1f) << "the light does not reach the floor behind the box";
	const bool bShadow = Case.bLightCasts && Case.bBoxCasts;
	EXPECT_NEAR(ShareBehind, bShadow ? 0.0f : FullShareBehind, 0.01f);
	EXPECT_NEAR(At(Lit, Beside).R, At(Unshadowed, Beside).R, 0.01f);
	EXPECT_GT(At(Lit, Beside).R - At(Unlit, Beside).R, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(LightsAndFlags, GLShadowTest,
	::testing::Values(FShadowCase{"SunOverACastingBox", ELightKind::Directional, true, true},
		FShadowCase{"SunWithNoShadowCasting", ELightKind::Directional, false, true},
		FShadowCase{"SunOverABoxThatCastsNone", ELightKind::Directional, true, false},
		FShadowCase{"SpotOverACastingBox", ELightKind::Spot, true, true}, FShadowCase{"SpotWithNoShadowCasting", ELightKind::Spot, false, true},
		FShadowCase{"PointOverACastingBox", ELightKind::Point, true, true},
		FShadowCase{"PointOverABoxThatCastsNone", ELightKind::Point, true, false}),
	[](const ::testing::TestParamInfo<FShadowCase>& Info) { return std::string(Info.param.Name); });

struct FTranslucentShadowCase
{
	const char* Name;
	float Opacity;
};

class GLTranslucentShadowTest : public GLLightEffectsTest, public ::testing::WithParamInterface<FTranslucentShadowCase>
{
protected:
	// The red channel over the floor patch of 7 by 7 pixels around Point (about 35 cm a side), which spans
	// several cells of the shadow map's coverage pattern.
	float PatchAt(const TArray<FLinearColor>& Pixels, const FVector& Point) const
	{
		const auto [Column, Row] = PixelOf(Point);
		float Sum = 0.0f;
		for (int32 Y = Row - 3; Y <= Row + 3; ++Y)
		{
			for (int32 X = Column - 3; X <= Column + 3; ++X) Sum += Pixels[Y * View.SizeX + X].R;
		}
		return Sum / 49.0f;
	}
};

// A translucent box on the floor under the sun takes from the floor behind it as large a share of the sun's
// light as the box is opaque.
TEST_P(GLTranslucentShadowTest, TheFloorBehindATranslucentBoxLosesTheSunsShareByTheBoxsOpacity)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const FTranslucentShadowCase& Case = GetParam();
	UMaterialInstanceDynamic* Glass =
		UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/DefaultTranslucent.DefaultTranslucent")), World);
	Glass->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.8f, 0.2f, 0.2f, Case.Opacity));
	ADirectionalLight* Sun = BoxOnFloorUnderSun(Glass);
	// In the box's shadow and clear of the box as the view sees it.
	const FVector Shadowed(110.0f, 0.0f, 0.0f);

	const TArray<FLinearColor> Lit = Picture();
	Sun->SetActorHiddenInGame(true);
	const TArray<FLinearColor> Unlit = Picture();
	Sun->SetActorHiddenInGame(false);
	Sun->GetLightComponent()->SetCastShadows(false);
	const TArray<FLinearColor> Unshadowed = Picture();
	const float Share = PatchAt(Lit, Shadowed) - PatchAt(Unlit, Shadowed);
	const float FullShare = PatchAt(Unshadowed, Shadowed) - PatchAt(Unlit, Shadowed);
	ASSERT_GT(FullShare, 0.1f) << "the sun does not reach the floor behind the box";
	EXPECT_NEAR(Share / FullShare, 1.0f - Case.Opacity, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Opacities, GLTranslucentShadowTest,
	::testing::Values(FTranslucentShadowCase{"Clear", 0.0f}, FTranslucentShadowCase{"QuarterOpaque", 0.25f},
		FTranslucentShadowCase{"HalfOpaque", 0.5f}, FTranslucentShadowCase{"ThreeQuartersOpaque", 0.75f},
		FTranslucentShadowCase{"WhollyOpaque", 1.0f}),
	[](const ::testing::TestParamInfo<FTranslucentShadowCase>& Info) { return std::string(Info.param.Name); });

// A pillar out of the view's sight still throws its shadow into it.
TEST_F(GLLightEffectsTest, APartOutOfViewCastsItsShadowIntoTheView)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	SpawnBox(FVector(0.0f, 0.0f, -5.0f), FVector(3000.0f, 3000.0f, 5.0f), Matte(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)));
	// 1,000 cm tall at X = 0; the sun, down at 45 degrees towards +X, throws its shadow to X = 1,050.
	ABoxActor_GL* Pillar = SpawnBox(FVector(0.0f, 0.0f, 500.0f), FVector(50.0f, 50.0f, 500.0f), Matte(FLinearColor(0.8f, 0.2f, 0.2f, 1.0f)));
	auto* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-45.0f, 0.0f, 0.0f), FActorSpawnParameters());
	Sun->GetLightComponent()->SetIntensity(3.0f);
	// Looking down at X = 800 from 300 cm: about 170 cm each way, the pillar far outside.
	View.Location = FVector(800.0f, 0.0f, 300.0f);
	View.Rotation = FRotator(-90.0f, 0.0f, 0.0f);
	const FVector Shadowed(800.0f, 0.0f, 0.0f);
	const FVector Beside(800.0f, 120.0f, 0.0f);
	const TArray<FLinearColor> Cast = Picture();
	Pillar->Box->SetCastShadow(false);
	const TArray<FLinearColor> Uncast = Picture();
	EXPECT_LT(At(Cast, Shadowed).R, At(Uncast, Shadowed).R - 0.1f);
	EXPECT_NEAR(At(Cast, Beside).R, At(Uncast, Beside).R, 0.01f);
}

// A masked part's shadow has its cut: what is less opaque than the cut lets the light through, the rest
// casts, as the main pass draws it.
TEST_F(GLLightEffectsTest, AMaskedPartCastsAShadowWhereItIsKeptAndNoneWhereItIsCut)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Mask = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/MaskMaterial.MaskMaterial")), World);
	BoxOnFloorUnderSun(Mask);
	const FVector Behind(110.0f, 0.0f, 0.0f);
	const FVector Beside(110.0f, 200.0f, 0.0f);
	Mask->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.9f, 0.1f, 0.1f, 0.9f));
	const TArray<FLinearColor> Kept = Picture();
	Mask->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.9f, 0.1f, 0.1f, 0.2f));
	const TArray<FLinearColor> Cut = Picture();
	EXPECT_LT(At(Kept, Behind).R, At(Kept, Beside).R - 0.1f);
	EXPECT_NEAR(At(Cut, Behind).R, At(Cut, Beside).R, 0.01f);
}

// A profile falling linearly from its largest value straight down to none at 90 degrees.
float ProfileAt(float Degrees)
{
	return FMath::Max(0.0f, 1.0f - Degrees / 90.0f);
}

UTextureLightProfile* MakeProfile()
{
	auto* Profile = NewObject<UTextureLightProfile>(GetTransientPackage());
	Profile->PlatformData = new FTexturePlatformData();
	Profile->PlatformData->SizeX = 256;
	Profile->PlatformData->SizeY = 1;
	Profile->PlatformData->PixelFormat = PF_FloatRGBA;
	auto* Mip = new FTexture2DMipMap();
	Mip->SizeX = 256;
	Mip->SizeY = 1;
	Profile->PlatformData->Mips.Add(Mip);
	std::vector<FFloat16> Texels;
	for (int32 X = 0; X < 256; ++X) Texels.insert(Texels.end(), 4, FFloat16(ProfileAt(X * 180.0f / 256.0f)));
	Mip->BulkData.Lock(LOCK_READ_WRITE);
	std::memcpy(Mip->BulkData.Realloc(int64(Texels.size() * sizeof(FFloat16))), Texels.data(), Texels.size() * sizeof(FFloat16));
	Mip->BulkData.Unlock();
	return Profile;
}

// A light 200 cm over a floor with a profile: at each angle from straight down its share (over the same
// light's without the profile) is the profile's there, so two angles differ by the profile's ratio.
TEST_F(GLLightEffectsTest, AProfiledLightLightsTheFloorByItsProfilesRatioBetweenAngles)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	APointLight_GL* Lamp = LampOverFloor();
	Lamp->Light->SetIntensity(20000.0f);

	const TArray<FLinearColor> Plain = Picture();
	Lamp->Light->SetIESTexture(MakeProfile());
	const TArray<FLinearColor> Profiled = Picture();
	Lamp->SetActorHiddenInGame(true);
	const TArray<FLinearColor> Unlit = Picture();

	std::vector<std::pair<float, float>> Shares;
	for (const float Degrees : {10.0f, 30.0f, 50.0f})
	{
		const FVector Point(LampHeight * std::tan(Degrees * Pi / 180.0f), 0.0f, 0.0f);
		const float Full = At(Plain, Point).G - At(Unlit, Point).G;
		ASSERT_GT(Full, 0.02f) << Degrees << " degrees";
		Shares.emplace_back(Degrees, (At(Profiled, Point).G - At(Unlit, Point).G) / Full);
	}
	for (size_t Index = 1; Index < Shares.size(); ++Index)
	{
		const float Ratio = Shares[Index].second / Shares[0].second;
		const float Expected = ProfileAt(Shares[Index].first) / ProfileAt(Shares[0].first);
		EXPECT_NEAR(Ratio, Expected, 0.1f * Expected) << Shares[Index].first << " against " << Shares[0].first << " degrees";
	}
}

// How a profiled light's brightness is set: its intensity, or its profile's brightness (when it says so)
// times a scale, and either times the profile's multiplier.
struct FProfileBrightness
{
	float Intensity;
	float TextureMultiplier;
	bool bUseIESBrightness;
	float Brightness;
	float IESBrightnessScale;
};

struct FProfileBrightnessCase
{
	const char* Name;
	FProfileBrightness First;
	FProfileBrightness Second;
	// What the second lights the floor with over the first, in linear light.
	float Ratio;
};

class GLProfileBrightnessTest : public GLLightEffectsTest, public ::testing::WithParamInterface<FProfileBrightnessCase>
{
};

// A profiled light 200 cm over a floor, set up two ways: the light it adds to the floor (in linear light, the
// shown pixel taken back through the tone curve) differs by the ratio of the two brightnesses at every angle.
TEST_P(GLProfileBrightnessTest, TheFloorTakesTheProfilesBrightnessAndMultiplier)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	APointLight_GL* Lamp = LampOverFloor();
	UTextureLightProfile* Profile = MakeProfile();
	Lamp->Light->SetIESTexture(Profile);
	const auto Set = [&](const FProfileBrightness& Way) {
		Lamp->Light->SetIntensity(Way.Intensity);
		Lamp->Light->bUseIESBrightness = Way.bUseIESBrightness;
		Lamp->Light->IESBrightnessScale = Way.IESBrightnessScale;
		Profile->TextureMultiplier = Way.TextureMultiplier;
		Profile->Brightness = Way.Brightness;
		Lamp->Light->MarkRenderStateDirty();
		return Picture();
	};
	const TArray<FLinearColor> First = Set(GetParam().First);
	const TArray<FLinearColor> Second = Set(GetParam().Second);
	Lamp->SetActorHiddenInGame(true);
	const TArray<FLinearColor> Unlit = Picture();
	for (const float Degrees : {0.0f, 30.0f})
	{
		const FVector Point(LampHeight * std::tan(Degrees * Pi / 180.0f), 0.0f, 0.0f);
		const auto Share = [&](const TArray<FLinearColor>& Pixels) {
			return ShadingRule::InverseToneCurve(At(Pixels, Point).G) - ShadingRule::InverseToneCurve(At(Unlit, Point).G);
		};
		ASSERT_GT(Share(First), 0.05f) << Degrees << " degrees";
		ASSERT_LT(At(Second, Point).G, 0.9f) << Degrees << " degrees: near the tone curve's white";
		EXPECT_NEAR(Share(Second) / Share(First), GetParam().Ratio, 0.03f * GetParam().Ratio) << Degrees << " degrees";
	}
}

INSTANTIATE_TEST_SUITE_P(Settings, GLProfileBrightnessTest,
	::testing::Values(FProfileBrightnessCase{"TwiceTheMultiplier", {4000.0f, 1.0f, false, 0.0f, 1.0f}, {4000.0f, 2.0f, false, 0.0f, 1.0f}, 2.0f},
		FProfileBrightnessCase{"TheMultiplierScalesTheIntensity", {4000.0f, 1.0f, false, 0.0f, 1.0f}, {1000.0f, 8.0f, false, 0.0f, 1.0f}, 2.0f},
		FProfileBrightnessCase{
			"TheProfilesBrightnessUnusedUnlessAsked", {4000.0f, 1.0f, false, 100.0f, 1.0f}, {4000.0f, 1.0f, false, 900.0f, 1.0f}, 1.0f},
		FProfileBrightnessCase{
			"TheProfilesBrightnessInPlaceOfTheIntensity", {4000.0f, 1.0f, false, 0.0f, 1.0f}, {1.0f, 2.0f, true, 3000.0f, 1.0f}, 1.5f},
		FProfileBrightnessCase{"TheProfilesBrightnessScaled", {2.0f, 2.0f, true, 1000.0f, 1.0f}, {2.0f, 2.0f, true, 1000.0f, 0.25f}, 0.25f}),
	[](const ::testing::TestParamInfo<FProfileBrightnessCase>& Info) { return std::string(Info.param.Name); });

// Two walls straight ahead at the fog's height, 1,000 and 3,000 cm away: each pixel moves towards the fog's
// colour as the density says, nothing before the start distance, in linear light (before the tone curve).
TEST_F(GLLightEffectsTest, HeightFogMovesEachWallTowardsTheFogColourByItsDistance)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	Sun->GetLightComponent()->SetIntensity(3.0f);
	SpawnBox(FVector(1000.0f, -300.0f, 0.0f), FVector(5.0f, 300.0f, 400.0f), Matte(FLinearColor(0.1f, 0.2f, 0.8f, 1.0f)));
	SpawnBox(FVector(3000.0f, 900.0f, 0.0f), FVector(5.0f, 900.0f, 1200.0f), Matte(FLinearColor(0.1f, 0.2f, 0.8f, 1.0f)));
	auto* FogActor = World->SpawnActor<AExponentialHeightFog>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	UExponentialHeightFogComponent* Fog = FogActor->GetComponent();
	const FLinearColor FogColor(0.9f, 0.6f, 0.3f, 1.0f);
	Fog->SetFogInscatteringColor(FogColor);
	Fog->SetFogDensity(0.5f);
	Fog->SetStartDistance(200.0f);
	View.FOVDegrees = 60.0f;

	const TArray<FLinearColor> Foggy = Picture();
	Fog->SetVisibility(false);
	const TArray<FLinearColor> Clear = Picture();
	for (const FVector& Point : {FVector(995.0f, -100.0f, 0.0f), FVector(2995.0f, 400.0f, 0.0f)})
	{
		const auto [Column, Row] = PixelOf(Point);
		// The distance along the pixel's own ray, which stays at the fog's height.
		const float Angle = std::atan((Column + 0.5f - View.SizeX * 0.5f) / (View.SizeX * 0.5f) * std::tan(View.FOVDegrees * 0.5f * Pi / 180.0f));
		const float Distance = Point.X / std::cos(Angle);
		const float Transmittance = std::exp2(-0.5f / 1000.0f * std::log(2.0f) * (Distance - 200.0f));
		ASSERT_LT(Transmittance, 0.9f);
		for (const auto Channel : {&FLinearColor::R, &FLinearColor::G, &FLinearColor::B})
		{
			const float Linear =
				Transmittance * ShadingRule::InverseToneCurve(At(Clear, Point).*Channel) + (1.0f - Transmittance) * FogColor.*Channel;
			EXPECT_NEAR(At(Foggy, Point).*Channel, ShadingRule::ToneCurve(Linear), 0.01f) << "at " << Point.X << " cm";
		}
	}
}

struct FFoggedSkyCase
{
	const char* Name;
	// Of the view, looking along +X from the fog's height.
	float Pitch;
	float Density;
};

class GLFoggedSkyTest : public GLLightEffectsTest, public ::testing::WithParamInterface<FFoggedSkyCase>
{
};

// Where no part is, the clear colour lies infinitely far off: along a ray that rises at angle a the fog's
// optical depth comes to D 2^(-f sin(a) s) / (f sin(a)) (D = FogDensity / 1000, f = FogHeightFalloff / 1000,
// s the start distance), so the pixel is the clear colour moved towards the fog's colour by that much
// (in linear light); a level or falling ray is all fog.
TEST_P(GLFoggedSkyTest, TheBackgroundIsFoggedAsAtInfiniteDistance)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	View.ClearColor = FLinearColor(0.2f, 0.3f, 0.5f, 1.0f);
	View.Rotation = FRotator(GetParam().Pitch, 0.0f, 0.0f);
	auto* FogActor = World->SpawnActor<AExponentialHeightFog>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	UExponentialHeightFogComponent* Fog = FogActor->GetComponent();
	const FLinearColor FogColor(0.9f, 0.6f, 0.3f, 1.0f);
	Fog->SetFogInscatteringColor(FogColor);
	Fog->SetFogDensity(GetParam().Density);
	Fog->SetStartDistance(300.0f);
	const TArray<FLinearColor> Pixels = Picture();
	ASSERT_EQ(Pixels.Num(), View.SizeX * View.SizeY);
	// The view's centre looks along its forward axis.
	const FLinearColor Centre = Pixels[(View.SizeY / 2) * View.SizeX + View.SizeX / 2];
	const float Rise = Fog->FogHeightFalloff / 1000.0f * std::sin(GetParam().Pitch * Pi / 180.0f);
	const float Depth = Rise > 0.0f ? GetParam().Density / 1000.0f * std::exp2(-Rise * 300.0f) / Rise : 1e30f;
	const float Transmittance = std::exp2(-Depth);
	for (const auto Channel : {&FLinearColor::R, &FLinearColor::G, &FLinearColor::B})
	{
		const float Linear = Transmittance * ShadingRule::InverseToneCurve(View.ClearColor.*Channel) + (1.0f - Transmittance) * FogColor.*Channel;
		EXPECT_NEAR(Centre.*Channel, ShadingRule::ToneCurve(Linear), 0.01f);
	}
	// Not fogged: the clear colour as it is.
	Fog->SetVisibility(false);
	const TArray<FLinearColor> Clear = Picture();
	EXPECT_NEAR(Clear[(View.SizeY / 2) * View.SizeX + View.SizeX / 2].B, View.ClearColor.B, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rays, GLFoggedSkyTest,
	::testing::Values(FFoggedSkyCase{"LevelIsAllFog", 0.0f, 0.05f}, FFoggedSkyCase{"DownIsAllFog", -30.0f, 0.05f},
		FFoggedSkyCase{"ThirtyDegreesUp", 30.0f, 0.05f}, FFoggedSkyCase{"SixtyDegreesUpInThickerFog", 60.0f, 0.2f},
		FFoggedSkyCase{"StraightUp", 90.0f, 0.05f}),
	[](const ::testing::TestParamInfo<FFoggedSkyCase>& Info) { return std::string(Info.param.Name); });

// A box's silhouette against the clear colour: with multisampling the pixels its edge crosses take colours
// between the two; with one sample every pixel is one or the other.
TEST_F(GLLightEffectsTest, EdgesTakeIntermediateColoursWithMultisamplingAndNoneWithout)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	Sun->GetLightComponent()->SetIntensity(3.0f);
	ABoxActor_GL* Box = SpawnBox(FVector(500.0f, 0.0f, 0.0f), FVector(10.0f, 100.0f, 100.0f), Matte(FLinearColor(0.9f, 0.9f, 0.9f, 1.0f)));
	// Turned about the view's axis, so that its edges cross the pixels at every fraction.
	Box->SetActorRotation(FRotator(0.0f, 0.0f, 17.0f));
	for (const int32 Samples : {4, 1})
	{
		FScenePictureQuality Quality;
		Quality.Samples = Samples;
		StandIn::SetPictureQuality(Quality);
		const TArray<FLinearColor> Pixels = Picture();
		ASSERT_EQ(Pixels.Num(), View.SizeX * View.SizeY);
		const float Face = At(Pixels, FVector(490.0f, 0.0f, 0.0f)).R;
		ASSERT_GT(Face, 0.3f);
		int32 Between = 0;
		for (const FLinearColor& Pixel : Pixels)
		{
			if (Pixel.R > 0.05f * Face && Pixel.R < 0.95f * Face) ++Between;
		}
		if (Samples > 1)
			EXPECT_GT(Between, 100) << Samples << " samples";
		else
			EXPECT_EQ(Between, 0) << Samples << " sample";
	}
}
}
