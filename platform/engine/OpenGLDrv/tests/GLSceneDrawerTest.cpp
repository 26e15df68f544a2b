#include "GLPictureFixture.h"
#include "OpenGLDrv.h"
#include "ShadingRule.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkyLightComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"
#include "Materials/MaterialParameterCollectionInstance.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureCube.h"
#include "Textures/TextureRenderTarget2D.h"
#include "UObject/UObjectGlobals.h"
#include "World/EngineUtils.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace
{
constexpr float Pi = 3.14159265358979f;
// The highlight's outline colour (linear).
constexpr float GLShading_OutlineRed = 1.0f;
constexpr float GLShading_OutlineGreen = 0.45f;

// A sphere of Radius around its component's origin, drawn with one material:
// positions and normals in buffers of their own with 32-bit indices, or
// (bInterleaved) in one buffer, 16 bytes a vertex, with 16-bit indices.
class FSphereProxy : public FPrimitiveSceneProxy
{
public:
	FSphereProxy(const UPrimitiveComponent* Component, UMaterialInterface* InMaterial, float Radius, bool bInterleaved)
		: FPrimitiveSceneProxy(Component), Material(InMaterial)
	{
		constexpr int32 Rings = 48;
		constexpr int32 Segments = 96;
		std::vector<FVector> Positions;
		std::vector<FPackedNormal> Normals;
		std::vector<uint32> Indices;
		for (int32 Ring = 0; Ring <= Rings; ++Ring)
		{
			const float Theta = Pi * Ring / Rings;
			for (int32 Segment = 0; Segment <= Segments; ++Segment)
			{
				const float Phi = 2.0f * Pi * Segment / Segments;
				const FVector Normal(std::sin(Theta) * std::cos(Phi), std::sin(Theta) * std::sin(Phi), std::cos(Theta));
				Positions.push_back(Normal * Radius);
				Normals.push_back(FPackedNormal(Normal));
			}
		}
		for (int32 Ring = 0; Ring < Rings; ++Ring)
		{
			for (int32 Segment = 0; Segment < Segments; ++Segment)
			{
				const uint32 A = Ring * (Segments + 1) + Segment;
				const uint32 B = A + Segments + 1;
				// Clockwise as seen from outside, the engine's front faces.
				Indices.insert(Indices.end(), {A, A + 1, B, A + 1, B + 1, B});
			}
		}
		NumIndices = static_cast<uint32>(Indices.size());
		FLocalVertexFactory::FDataType Data;
		if (bInterleaved)
		{
			struct FVertex
			{
				FVector Position;
				FPackedNormal Normal;
			};
			std::vector<FVertex> Vertices;
			for (size_t Index = 0; Index < Positions.size(); ++Index) Vertices.push_back({Positions[Index], Normals[Index]});
			PositionBuffer.VertexBufferRHI = Upload<FRHIVertexBuffer>(Vertices);
			IndexBuffer.IndexBufferRHI = Upload<FRHIIndexBuffer>(std::vector<uint16>(Indices.begin(), Indices.end()));
			Data.PositionComponent = FVertexStreamComponent(&PositionBuffer, 0, sizeof(FVertex), VET_Float3);
			Data.TangentBasisComponents[1] = FVertexStreamComponent(&PositionBuffer, offsetof(FVertex, Normal), sizeof(FVertex), VET_PackedNormal);
		}
		else
		{
			PositionBuffer.VertexBufferRHI = Upload<FRHIVertexBuffer>(Positions);
			NormalBuffer.VertexBufferRHI = Upload<FRHIVertexBuffer>(Normals);
			IndexBuffer.IndexBufferRHI = Upload<FRHIIndexBuffer>(Indices);
			Data.PositionComponent = FVertexStreamComponent(&PositionBuffer, 0, sizeof(FVector), VET_Float3);
			Data.TangentBasisComponents[1] = FVertexStreamComponent(&NormalBuffer, 0, sizeof(FPackedNormal), VET_PackedNormal);
		}
		Factory.SetData(Data);
	}

	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector& Collector) const override
	{
		if (!(VisibilityMap & 1u) || !Material) return;
		FMeshBatch& Mesh = Collector.AllocateMesh();
		Mesh.VertexFactory = &Factory;
		Mesh.MaterialRenderProxy = Material->GetRenderProxy(false);
		Mesh.Elements[0].IndexBuffer = &IndexBuffer;
		Mesh.Elements[0].NumPrimitives = NumIndices / 3;
		Mesh.Elements[0].PrimitiveUniformBuffer = GetUniformBuffer();
		Collector.AddMesh(0, Mesh);
	}

private:
	template <typename BufferType, typename ElementType>
	static BufferType* Upload(const std::vector<ElementType>& Elements)
	{
		const uint32 Size = static_cast<uint32>(Elements.size() * sizeof(ElementType));
		BufferType* Buffer = nullptr;
		if constexpr (std::is_same_v<BufferType, FRHIIndexBuffer>)
			Buffer = FRHIIndexBuffer::Create(sizeof(ElementType), Size, BUF_Static);
		else
			Buffer = FRHIVertexBuffer::Create(Size, BUF_Static);
		std::memcpy(Buffer->GetWritableData(), Elements.data(), Size);
		return Buffer;
	}

	UMaterialInterface* Material;
	FVertexBuffer PositionBuffer;
	FVertexBuffer NormalBuffer;
	FIndexBuffer IndexBuffer;
	FLocalVertexFactory Factory;
	uint32 NumIndices = 0;
};

class USphereComponent_GL : public UPrimitiveComponent
{
	GENERATED_BODY(USphereComponent_GL, UPrimitiveComponent)

public:
	UMaterialInterface* Material = nullptr;
	float Radius = 50.0f;
	bool bInterleaved = false;
	FPrimitiveSceneProxy* CreateSceneProxy() override { return new FSphereProxy(this, Material, Radius, bInterleaved); }
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector(Radius, Radius, Radius), Radius);
	}
};
DEFINE_UCLASS(USphereComponent_GL)

class ASphereActor_GL : public AActor
{
	GENERATED_BODY(ASphereActor_GL, AActor)

public:
	ASphereActor_GL()
	{
		Sphere = CreateDefaultSubobject<USphereComponent_GL>(TEXT("Sphere"));
		SetRootComponent(Sphere);
	}
	USphereComponent_GL* Sphere = nullptr;
};
DEFINE_UCLASS(ASphereActor_GL)

// The light falls on the sphere's centre at 60 degrees from its normal.
const FRotator LightRotation(-60.0f, 0.0f, 0.0f);
constexpr float LightIntensity = 3.0f;
constexpr float SkyIntensity = 0.4f;
const FLinearColor Background(0.05f, 0.1f, 0.2f, 1.0f);

class GLSceneDrawerTest : public GLPictureTest
{
protected:
	void SetUp() override
	{
		GLPictureTest::SetUp();
		ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, LightRotation, FActorSpawnParameters());
		Sun->GetLightComponent()->SetIntensity(LightIntensity);
		ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
		Sky->GetLightComponent()->SetIntensity(SkyIntensity);
		// Odd sizes: the centre pixel lies on the view's axis.
		View.SizeX = 65;
		View.SizeY = 49;
		View.FOVDegrees = 40.0f;
		View.ClearColor = Background;
	}

	// A sphere 300 cm ahead of the view (the origin, looking along +X).
	ASphereActor_GL* SpawnSphere(UMaterialInterface* Material, bool bInterleaved = false)
	{
		FActorSpawnParameters Parameters;
		auto* Actor = World->SpawnActor<ASphereActor_GL>(FVector(300.0f, 0.0f, 0.0f), FRotator::ZeroRotator, Parameters);
		Actor->Sphere->Material = Material;
		Actor->Sphere->bInterleaved = bInterleaved;
		Actor->Sphere->MarkRenderStateDirty();
		World->Tick(0.1f);
		return Actor;
	}

	FLinearColor CentreOf(const TArray<FLinearColor>& Pixels) const { return Pixels[(View.SizeY / 2) * View.SizeX + View.SizeX / 2]; }

	FScenePictureView View;
};

struct FMaterialCase
{
	const TCHAR* Path;
	// Set on an instance of it (name, value).
	std::vector<std::pair<const TCHAR*, FLinearColor>> Colors;
	// The shading rule's inputs for it.
	FLinearColor Base;
	float Alpha;
	float F0;
	float Metalness;
	float Roughness;
	FLinearColor Emission;
};

TEST_F(GLSceneDrawerTest, EachBaseMaterialShadesTheCentreOfASphereByTheRule)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const FLinearColor None(0.0f, 0.0f, 0.0f, 0.0f);
	const std::vector<FMaterialCase> Cases = {
		{TEXT("/Game/Material/Default.Default"), {{TEXT("Color"), FLinearColor(0.8f, 0.2f, 0.1f, 1.0f)}}, FLinearColor(0.8f, 0.2f, 0.1f), 1.0f, 0.0f,
			0.0f, 0.5f, None},
		{TEXT("/Game/Material/GeneralMaterial.GeneralMaterial"), {{TEXT("Color"), FLinearColor(0.1f, 0.5f, 0.3f, 1.0f)}},
			FLinearColor(0.1f, 0.5f, 0.3f), 1.0f, 0.0f, 0.0f, 0.5f, None},
		{TEXT("/Game/Material/Emitter.Emitter"), {{TEXT("Color"), FLinearColor(0.2f, 0.3f, 0.5f, 1.0f)}}, FLinearColor(0.2f, 0.3f, 0.5f), 1.0f, 0.0f,
			0.0f, 0.5f, FLinearColor(0.2f, 0.3f, 0.5f)},
		// A metal tinted by its colour: no diffuse light, the sky behind the eye reflected.
		{TEXT("/Game/Material/Mirror.Mirror"), {{TEXT("Color"), FLinearColor(0.9f, 0.6f, 0.3f, 1.0f)}}, FLinearColor(0.9f, 0.6f, 0.3f), 1.0f, 0.0f,
			1.0f, 0.05f, None},
		{TEXT("/Game/Material/Glass.Glass"), {{TEXT("Color"), FLinearColor(0.6f, 0.8f, 0.9f, 1.0f)}}, FLinearColor(0.6f, 0.8f, 0.9f), 0.65f,
			1.0f / 9.0f, 0.0f, 0.03f, None},
		{TEXT("/Game/Material/Subsurface.Subsurface"), {{TEXT("BaseColor"), FLinearColor(0.3f, 0.6f, 0.2f, 1.0f)}}, FLinearColor(0.3f, 0.6f, 0.2f),
			1.0f, 0.0f, 0.0f, 0.5f, None},
		// The water's colour is ColorA; ColorB (the crests) is not drawn.
		{TEXT("/Game/Material/Water.Water"),
			{{TEXT("ColorA"), FLinearColor(0.0f, 0.2f, 0.6f, 1.0f)}, {TEXT("ColorB"), FLinearColor(0.9f, 0.9f, 0.9f, 1.0f)}},
			FLinearColor(0.0f, 0.2f, 0.6f), 1.0f, 0.0f, 0.0f, 0.5f, None},
	};
	for (const FMaterialCase& Case : Cases)
	{
		UMaterialInterface* Parent = LoadMaterial(Case.Path);
		ASSERT_NE(Parent, nullptr) << TCHAR_TO_UTF8(Case.Path);
		UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Parent, World);
		for (const auto& [Name, Value] : Case.Colors) Material->SetVectorParameterValue(FName(Name), Value);
		ASphereActor_GL* Sphere = SpawnSphere(Material);

		TArray<FLinearColor> Pixels;
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		const FLinearColor Centre = CentreOf(Pixels);
		// Normal towards the eye, the light 60 degrees off it: N.L = 0.5; its highlight is far from the
		// centre for these roughnesses. The reflected ray runs level back past the eye: the sky at the horizon.
		const float Ambient = SkyIntensity * 0.25f;
		const float Direct = LightIntensity * 0.5f / Pi;
		const float HorizonSky = SkyIntensity * 0.5f;
		const float GreenF0 = Case.F0 + (Case.Base.G - Case.F0) * Case.Metalness;
		auto Expected = [&](float BaseChannel, float EmissionChannel, float BackgroundChannel) {
			const float F0 = Case.F0 + (BaseChannel - Case.F0) * Case.Metalness;
			const float Taken = ShadingRule::SpecularAlbedo(F0, GreenF0, Case.Roughness, 1.0f);
			const float Diffuse = BaseChannel * (1.0f - Case.Metalness) * (1.0f - Taken);
			const float Lit = Diffuse * (Ambient + Direct) + Taken * HorizonSky + EmissionChannel;
			// Blended in linear light over the clear colour (which is shown as it is), then through the tone curve.
			return ShadingRule::ToneCurve(Lit * Case.Alpha + ShadingRule::InverseToneCurve(BackgroundChannel) * (1.0f - Case.Alpha));
		};
		const float Tolerance = 0.01f;
		EXPECT_NEAR(Centre.R, Expected(Case.Base.R, Case.Emission.R, Background.R), Tolerance) << TCHAR_TO_UTF8(Case.Path);
		EXPECT_NEAR(Centre.G, Expected(Case.Base.G, Case.Emission.G, Background.G), Tolerance) << TCHAR_TO_UTF8(Case.Path);
		EXPECT_NEAR(Centre.B, Expected(Case.Base.B, Case.Emission.B, Background.B), Tolerance) << TCHAR_TO_UTF8(Case.Path);
		// Away from the sphere: the clear colour.
		EXPECT_NEAR(Pixels[0].B, Background.B, 1e-3f);
		Sphere->Destroy();
	}
}

// Masked materials draw with a variant of their own (the others keep the early depth test): what is less
// opaque than the cut leaves neither colour nor depth, what is more is drawn whole, beside opaque draws.
TEST_F(GLSceneDrawerTest, AMaskedMaterialCutsWhatIsLessOpaqueThanItsCutAndKeepsTheRest)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Behind = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
	Behind->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.1f, 0.8f, 0.1f, 1.0f));
	ASphereActor_GL* Back = SpawnSphere(Behind);
	Back->SetActorLocation(FVector(900.0f, 0.0f, 0.0f));
	World->Tick(0.1f);
	const struct
	{
		float Alpha;
		bool bKept;
	} Cases[] = {{0.2f, false}, {0.9f, true}};
	for (const auto& Case : Cases)
	{
		UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/MaskMaterial.MaskMaterial")), World);
		Material->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.9f, 0.1f, 0.1f, Case.Alpha));
		ASphereActor_GL* Front = SpawnSphere(Material);
		TArray<FLinearColor> Pixels;
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		const FLinearColor Centre = CentreOf(Pixels);
		if (Case.bKept)
			EXPECT_GT(Centre.R, Centre.G) << "alpha " << Case.Alpha;
		else
			EXPECT_GT(Centre.G, Centre.R) << "alpha " << Case.Alpha;
		Front->Destroy();
		World->Tick(0.1f);
	}
}

TEST_F(GLSceneDrawerTest, ACaptureHoldsWhatTheSameViewShowsAtItsSize)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
	Material->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.7f, 0.4f, 0.2f, 1.0f));
	SpawnSphere(Material);

	ASceneCapture2D* Capture = World->SpawnActor<ASceneCapture2D>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	USceneCaptureComponent2D* Component = Capture->GetCaptureComponent2D();
	auto* Target = NewObject<UTextureRenderTarget2D>(World);
	Target->ClearColor = Background;
	Target->InitAutoFormat(View.SizeX, View.SizeY);
	Component->TextureTarget = Target;
	Component->FOVAngle = View.FOVDegrees;
	Component->CaptureScene();
	EXPECT_EQ(Component->GetCaptures().Num(), 1);

	TArray<FColor> Captured;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Captured));
	TArray<FColor> Screenshot;
	ASSERT_TRUE(Drawer->DrawColors(*World, View, Screenshot));
	ASSERT_EQ(Captured.Num(), Screenshot.Num());
	int32 Differing = 0;
	for (int32 Index = 0; Index < Captured.Num(); ++Index)
	{
		const int32 Largest =
			FMath::Max(FMath::Max(FMath::Abs(Captured[Index].R - Screenshot[Index].R), FMath::Abs(Captured[Index].G - Screenshot[Index].G)),
				FMath::Abs(Captured[Index].B - Screenshot[Index].B));
		if (Largest > 2) ++Differing;
	}
	EXPECT_EQ(Differing, 0);
	int32 Distinct = 0;
	for (const FColor& Pixel : Captured) Distinct += Pixel.R != Captured[0].R || Pixel.G != Captured[0].G ? 1 : 0;
	EXPECT_GT(Distinct, Captured.Num() / 10) << "the capture is uniform";
}

// Each kind of picture draws into a target of its own: taken in any order, each holds the same, whatever
// was drawn before it (another kind, another size, one sample).
TEST_F(GLSceneDrawerTest, PicturesOfEachKindHoldTheSameWhateverWasDrawnBeforeThem)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
	Material->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.7f, 0.4f, 0.2f, 1.0f));
	SpawnSphere(Material);
	FScenePictureView Small = View;
	Small.SizeX = View.SizeX / 2;
	Small.SizeY = View.SizeY / 2;
	struct FPictures
	{
		TArray<FColor> Colours;
		TArray<FLinearColor> Linear;
		TArray<float> Depths;
	};
	// The three kinds, from the one of First on.
	auto TakeFrom = [&](int32 First, FPictures& Out) {
		for (int32 Step = 0; Step < 3; ++Step)
		{
			const int32 Kind = (First + Step) % 3;
			const bool bDrawn = Kind == 0 ? Drawer->DrawColors(*World, View, Out.Colours)
										  : (Kind == 1 ? Drawer->DrawLinear(*World, Small, Out.Linear) : Drawer->DrawDepth(*World, View, Out.Depths));
			EXPECT_TRUE(bDrawn) << "kind " << Kind;
		}
	};
	FPictures Reference;
	TakeFrom(0, Reference);
	for (int32 First = 0; First < 3; ++First)
	{
		FPictures InTurn;
		TakeFrom(First, InTurn);
		EXPECT_TRUE(InTurn.Colours == Reference.Colours) << "from kind " << First;
		EXPECT_TRUE(InTurn.Linear == Reference.Linear) << "from kind " << First;
		EXPECT_TRUE(InTurn.Depths == Reference.Depths) << "from kind " << First;
	}
	int32 Covered = 0;
	for (const float Depth : Reference.Depths) Covered += Depth > 0.0f ? 1 : 0;
	EXPECT_GT(Covered, Reference.Depths.Num() / 10) << "the sphere is not in the picture";
}

TEST_F(GLSceneDrawerTest, AClippingPlaneRemovesWhatLiesBeyondIt)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	SpawnSphere(LoadMaterial(TEXT("/Game/Material/Default.Default")));
	TArray<FLinearColor> Whole;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Whole));
	EXPECT_GT(FMath::Abs(CentreOf(Whole).R - Background.R), 0.1f);

	// Keeps x >= 270: the front cap (from 250) goes, and the back faces are not drawn.
	View.ClipPlanes.Add(FVector4(-1.0f, 0.0f, 0.0f, -270.0f));
	TArray<FLinearColor> Cut;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Cut));
	EXPECT_NEAR(CentreOf(Cut).R, Background.R, 1e-3f);
	// Near the silhouette (a pixel inside it: the silhouette's own are multisampled) the surface lies beyond
	// x = 270 and stays.
	const int32 Edge = (View.SizeY / 2) * View.SizeX + View.SizeX / 2 + 14;
	EXPECT_NEAR(Cut[Edge].R, Whole[Edge].R, 1e-3f);
	EXPECT_GT(FMath::Abs(Cut[Edge].R - Background.R), 0.1f);
}

TEST_F(GLSceneDrawerTest, AClippingNodesPlaneCutsTheClippingVariantsOnly)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	auto* Collection = Cast<UMaterialParameterCollection>(
		StaticLoadObject(UMaterialParameterCollection::StaticClass(), nullptr, TEXT("/Game/Material/GeneralMatParams.GeneralMatParams")));
	ASSERT_NE(Collection, nullptr);
	UMaterialParameterCollectionInstance* Values = UMaterialParameterCollectionInstance::FindOrCreate(World, Collection);
	ASSERT_NE(Values, nullptr);
	// Slot 3 on, facing +X through x = 270: what lies nearer the view (behind the plane) goes.
	ASSERT_TRUE(Values->SetScalarParameterValue(FName(TEXT("EnableClipPlane3")), 0.0f));
	ASSERT_TRUE(Values->SetVectorParameterValue(FName(TEXT("PlanePosition3")), FLinearColor(270.0f, 0.0f, 0.0f, 1.0f)));
	ASSERT_TRUE(Values->SetVectorParameterValue(FName(TEXT("PlaneDirection3")), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)));

	const struct
	{
		const TCHAR* Path;
		bool bCut;
	} Cases[] = {{TEXT("/Game/Material/ClippingMaterials/Default_Clipping.Default_Clipping"), true}, {TEXT("/Game/Material/Default.Default"), false}};
	for (const auto& Case : Cases)
	{
		ASphereActor_GL* Sphere = SpawnSphere(UMaterialInstanceDynamic::Create(LoadMaterial(Case.Path), World));
		TArray<FLinearColor> Pixels;
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		EXPECT_EQ(FMath::Abs(CentreOf(Pixels).R - Background.R) < 1e-3f, Case.bCut) << TCHAR_TO_UTF8(Case.Path);
		Sphere->Destroy();
	}
	// Off again (as a hidden node sets it): nothing is cut.
	ASSERT_TRUE(Values->SetScalarParameterValue(FName(TEXT("EnableClipPlane3")), 1.0f));
	SpawnSphere(UMaterialInstanceDynamic::Create(LoadMaterial(Cases[0].Path), World));
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	EXPECT_GT(FMath::Abs(CentreOf(Pixels).R - Background.R), 0.1f);
}

TEST_F(GLSceneDrawerTest, InterleavedVerticesWithShortIndicesDrawTheSamePicture)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInterface* Material = LoadMaterial(TEXT("/Game/Material/Default.Default"));
	TArray<FLinearColor> Pictures[2];
	for (int32 Layout = 0; Layout < 2; ++Layout)
	{
		ASphereActor_GL* Sphere = SpawnSphere(Material, Layout == 1);
		ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pictures[Layout]));
		Sphere->Destroy();
		World->Tick(0.1f);
	}
	ASSERT_EQ(Pictures[0].Num(), Pictures[1].Num());
	int32 Covered = 0;
	for (int32 Index = 0; Index < Pictures[0].Num(); ++Index)
	{
		EXPECT_NEAR(Pictures[0][Index].R, Pictures[1][Index].R, 2e-3f) << Index;
		Covered += FMath::Abs(Pictures[0][Index].R - Background.R) > 0.1f ? 1 : 0;
	}
	EXPECT_GT(Covered, 100);
}

TEST_F(GLSceneDrawerTest, AHighlightedPrimitiveIsOutlinedAndOneOutOfTheMainPassIsNotDrawn)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	ASphereActor_GL* Sphere = SpawnSphere(LoadMaterial(TEXT("/Game/Material/Default.Default")));
	TArray<FLinearColor> Plain;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Plain));
	// The first covered pixel from the left along the middle row, and the one just outside it.
	const int32 Row = (View.SizeY / 2) * View.SizeX;
	int32 Edge = 0;
	while (Edge < View.SizeX && FMath::Abs(Plain[Row + Edge].R - Background.R) < 1e-3f) ++Edge;
	ASSERT_GT(Edge, 2);
	ASSERT_LT(Edge, View.SizeX / 2);

	Sphere->Sphere->SetRenderCustomDepth(true);
	Sphere->Sphere->SetCustomDepthStencilValue(1);
	World->Tick(0.1f);
	TArray<FLinearColor> Outlined;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Outlined));
	EXPECT_NEAR(Outlined[Row + Edge - 1].R, GLShading_OutlineRed, 1e-3f);
	EXPECT_NEAR(Outlined[Row + Edge - 1].G, GLShading_OutlineGreen, 1e-3f);
	// Inside the silhouette the sphere is shaded as before; far outside, the background.
	EXPECT_NEAR(Outlined[Row + View.SizeX / 2].R, Plain[Row + View.SizeX / 2].R, 1e-3f);
	EXPECT_NEAR(Outlined[Row + 0].R, Background.R, 1e-3f);

	// Drawn into custom depth only: the outline without the sphere.
	Sphere->Sphere->SetRenderInMainPass(false);
	World->Tick(0.1f);
	TArray<FLinearColor> DepthOnly;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, DepthOnly));
	EXPECT_NEAR(DepthOnly[Row + View.SizeX / 2].R, Background.R, 1e-3f);
	EXPECT_NEAR(DepthOnly[Row + Edge - 1].R, GLShading_OutlineRed, 1e-3f);
	Sphere->Sphere->SetRenderCustomDepth(false);
	World->Tick(0.1f);
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, DepthOnly));
	EXPECT_NEAR(DepthOnly[Row + View.SizeX / 2].R, Background.R, 1e-3f);
	EXPECT_NEAR(DepthOnly[Row + Edge - 1].R, Background.R, 1e-3f);
}

TEST_F(GLSceneDrawerTest, StereoDrawsBothEyesSideBySide)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	SpawnSphere(LoadMaterial(TEXT("/Game/Material/Default.Default")));
	View.bStereo = true;
	View.SizeX = 128;
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const int32 Row = (View.SizeY / 2) * View.SizeX;
	EXPECT_GT(FMath::Abs(Pixels[Row + 32].R - Background.R), 0.1f);
	EXPECT_GT(FMath::Abs(Pixels[Row + 96].R - Background.R), 0.1f);
	EXPECT_NEAR(Pixels[Row + 64].R, Background.R, 1e-3f);
}

void Fill(UTexture2D* Texture, const FColor& Color)
{
	FByteBulkData& Bulk = Texture->PlatformData->Mips[0].BulkData;
	auto* Texels = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
	for (int32 Texel = 0; Texel < 16; ++Texel)
	{
		const uint8 BGRA[4] = {Color.B, Color.G, Color.R, Color.A};
		std::memcpy(Texels + Texel * 4, BGRA, 4);
	}
	Bulk.Unlock();
}

// A transient texture of one colour (8-bit BGRA).
UTexture2D* MakeTexture(const FColor& Color)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 4);
	Fill(Texture, Color);
	return Texture;
}

// Shown: Front over Behind (both as shown alone) with Opacity, blended in linear light, then through the tone curve.
void ExpectBlendedInLinearLight(const FLinearColor& Shown, const FLinearColor& Front, const FLinearColor& Behind, float Opacity)
{
	for (const auto Channel : {&FLinearColor::R, &FLinearColor::G, &FLinearColor::B})
	{
		const float Linear =
			ShadingRule::InverseToneCurve(Front.*Channel) * Opacity + ShadingRule::InverseToneCurve(Behind.*Channel) * (1.0f - Opacity);
		EXPECT_NEAR(Shown.*Channel, ShadingRule::ToneCurve(Linear), 0.01f);
	}
}

// A translucent material's opacity map scales its opacity (the map's red times its alpha): half opaque, the
// sphere's centre is half its own colour, half what lies behind, in linear light (before the tone curve).
TEST_F(GLSceneDrawerTest, ATranslucentMaterialsOpacityMapBlendsByItsValue)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Material =
		UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/DefaultTranslucent.DefaultTranslucent")), World);
	Material->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.9f, 0.8f, 0.1f, 1.0f));
	SpawnSphere(Material);
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Whole = CentreOf(Pixels);
	Material->SetTextureParameterValue(FName(TEXT("OpacityTexture")), MakeTexture(FColor(255, 255, 255, 128)));
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Half = CentreOf(Pixels);
	ExpectBlendedInLinearLight(Half, Whole, Background, 128.0f / 255.0f);
}

// Half opaque in front of a lit part: the pixel is half of each in linear light, and the tone curve comes after
// (blending the shown colours instead would give a visibly different pixel).
TEST_F(GLSceneDrawerTest, ATranslucentPartBlendsOverThePartBehindInLinearLight)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Back = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
	Back->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	ASphereActor_GL* BackSphere = SpawnSphere(Back);
	BackSphere->SetActorLocation(FVector(600.0f, 0.0f, 0.0f));
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Behind = CentreOf(Pixels);
	// Whole, the translucent part hides what is behind it.
	UMaterialInstanceDynamic* Front =
		UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/DefaultTranslucent.DefaultTranslucent")), World);
	Front->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(0.02f, 0.02f, 0.8f, 1.0f));
	SpawnSphere(Front);
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Whole = CentreOf(Pixels);
	Front->SetTextureParameterValue(FName(TEXT("OpacityTexture")), MakeTexture(FColor(255, 255, 255, 128)));
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Half = CentreOf(Pixels);
	const float Opacity = 128.0f / 255.0f;
	ExpectBlendedInLinearLight(Half, Whole, Behind, Opacity);
	// Twice the tolerance: the case tells the two rules apart.
	EXPECT_GT(std::abs(Half.R - (Whole.R * Opacity + Behind.R * (1.0f - Opacity))), 0.02f);
}

// A sky light that shows an environment image: a mirror shows the image's face it looks into (the one
// behind the eye, towards -X), times the light's intensity; without the image, the grey sky.
TEST_F(GLSceneDrawerTest, AMirrorReflectsTheSkyLightsEnvironmentImage)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Mirror.Mirror")), World);
	SpawnSphere(Material);
	USkyLightComponent* Sky = nullptr;
	for (TActorIterator<ASkyLight> It(World); It; ++It) Sky = Cast<USkyLightComponent>(It->GetLightComponent());
	ASSERT_NE(Sky, nullptr);
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Grey = CentreOf(Pixels);
	EXPECT_NEAR(Grey.R, Grey.G, 0.01f);

	constexpr int32 Side = 8;
	auto* Cube = NewObject<UTextureCube>(World);
	Cube->PlatformData = new FTexturePlatformData();
	Cube->PlatformData->SizeX = Cube->PlatformData->SizeY = Side;
	Cube->PlatformData->NumSlices = 6;
	Cube->PlatformData->PixelFormat = PF_B8G8R8A8;
	FTexture2DMipMap* Mip = new FTexture2DMipMap();
	Mip->SizeX = Mip->SizeY = Side;
	Cube->PlatformData->Mips.Add(Mip);
	Mip->BulkData.Lock(LOCK_READ_WRITE);
	auto* Texels = static_cast<uint8*>(Mip->BulkData.Realloc(int64(Side) * Side * 4 * 6));
	for (int32 Face = 0; Face < 6; ++Face)
	{
		// +X, -X, +Y, -Y, +Z, -Z: green towards -X, red elsewhere (BGRA).
		const uint8 BGRA[4] = {0, uint8(Face == 1 ? 255 : 0), uint8(Face == 1 ? 0 : 255), 255};
		for (int32 Texel = 0; Texel < Side * Side; ++Texel) std::memcpy(Texels + (Face * Side * Side + Texel) * 4, BGRA, 4);
	}
	Mip->BulkData.Unlock();
	Sky->SourceType = SLS_SpecifiedCubemap;
	Sky->SetCubemap(Cube);
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Reflected = CentreOf(Pixels);
	// A white mirror reflects nearly all: the face's green at the light's intensity, no red.
	const float Taken = ShadingRule::SpecularAlbedo(1.0f, 1.0f, 0.05f, 1.0f);
	EXPECT_NEAR(Reflected.G, ShadingRule::ToneCurve(SkyIntensity * Taken), 0.01f);
	EXPECT_LT(Reflected.R, 0.01f);
}

// Textures stay uploaded between pictures (a picture that uploads none makes fewer GL calls); one whose
// resource was made again (a repaint) is uploaded again, and a texture made after another one was freed
// shows its own texels even where it takes the freed one's place.
TEST_F(GLSceneDrawerTest, TexturesStayUploadedUntilTheirResourceIsMadeAgainOrTheyGo)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(LoadMaterial(TEXT("/Game/Material/Default.Default")), World);
	Material->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	UTexture2D* Texture = MakeTexture(FColor(255, 0, 0, 255));
	Material->SetTextureParameterValue(FName(TEXT("DiffuseTexture")), Texture);
	ASphereActor_GL* Sphere = SpawnSphere(Material);
	auto Centre = [&]() {
		TArray<FLinearColor> Pixels;
		EXPECT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
		return Pixels.Num() > 0 ? CentreOf(Pixels) : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	};

	const FLinearColor Red = Centre();
	EXPECT_GT(Red.R, 10.0f * Red.B);
	EXPECT_EQ(Centre(), Red);
	const int64 KeptCalls = Drawer->GetLastCallCount();
	EXPECT_EQ(Centre(), Red);
	EXPECT_EQ(Drawer->GetLastCallCount(), KeptCalls);

	Fill(Texture, FColor(0, 0, 255, 255));
	Texture->UpdateResource();
	const FLinearColor Blue = Centre();
	EXPECT_GT(Blue.B, 10.0f * Blue.R);
	EXPECT_GT(Drawer->GetLastCallCount(), KeptCalls);

	// The freed texture's slot (and likely its memory) goes to the next one made.
	Texture->MarkPendingKill();
	CollectGarbage();
	UTexture2D* Green = MakeTexture(FColor(0, 255, 0, 255));
	Material->SetTextureParameterValue(FName(TEXT("DiffuseTexture")), Green);
	Sphere->Sphere->MarkRenderStateDirty();
	World->Tick(0.1f);
	const FLinearColor Now = Centre();
	EXPECT_GT(Now.G, 10.0f * Now.R);
	EXPECT_GT(Now.G, 10.0f * Now.B);
}

// The lights are found again among the actors once objects were made, and read again for every picture.
TEST_F(GLSceneDrawerTest, ALightAddedBetweenPicturesLightsTheNextAndAHiddenOneNone)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	SpawnSphere(LoadMaterial(TEXT("/Game/Material/Default.Default")));
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	const FLinearColor Before = CentreOf(Pixels);

	// Straight at the sphere's face towards the view.
	ADirectionalLight* Front = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	Front->GetLightComponent()->SetIntensity(LightIntensity);
	World->Tick(0.1f);
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	EXPECT_GT(CentreOf(Pixels).R, Before.R + 0.1f);

	Front->SetActorHiddenInGame(true);
	World->Tick(0.1f);
	ASSERT_TRUE(Drawer->DrawLinear(*World, View, Pixels));
	EXPECT_EQ(CentreOf(Pixels), Before);
}

TEST(GLSceneDrawerFailure, AForcedFailureSaysSoInOneLineAndCapturesKeepTheirRecordOnly)
{
	setenv("QUAREL_GL", "off", 1);
	OpenGLDrv::RegisterSceneDrawer();
	testing::internal::CaptureStderr();
	EXPECT_EQ(StandIn::GetSceneDrawer(), nullptr);
	const std::string Said = testing::internal::GetCapturedStderr();
	unsetenv("QUAREL_GL");
	EXPECT_EQ(Said, "OpenGL: turned off by QUAREL_GL=off; nothing is drawn (headless)\n");
	EXPECT_TRUE(StandIn::SceneDrawerFailed());

	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	ASceneCapture2D* Capture = World->SpawnActor<ASceneCapture2D>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	auto* Target = NewObject<UTextureRenderTarget2D>(World);
	Target->InitAutoFormat(4, 4);
	Capture->GetCaptureComponent2D()->TextureTarget = Target;
	Capture->GetCaptureComponent2D()->CaptureScene();
	EXPECT_EQ(Capture->GetCaptureComponent2D()->GetCaptures().Num(), 1);
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Pixels));
	EXPECT_EQ(Pixels[5].G, 1.0f);
	StandIn::ReleaseSceneDrawer();
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	World->MarkPendingKill();
	CollectGarbage();
}
}
