/*
 * Runs the material library, the render state table and the clipping node against a content
 * manifest that lacks many of their assets. The manifest is loaded once by a global test
 * environment, before the first test creates an object that looks content up. The tests then
 * expect absent assets to read as null while everything that does not depend on them keeps
 * working.
 */
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Content/ContentManifest.h"
#include "Materials/MaterialInterface.h"
#include "QuarelClippingNode.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "SceneWorld.h"

namespace
{
// Game content without the water materials, the clipping-plane props, their
// shape materials and the material parameter collection, and with an X-ray
// "material" that is no material at all.
const char* const ReducedManifest = R"({
  "assets": {
    "/Game/Material/Default.Default": { "class": "Material", "blendMode": "Opaque" },
    "/Game/Material/GeneralMaterial.GeneralMaterial": { "class": "Material" },
    "/Game/Material/ClippingMaterials/Default_Clipping.Default_Clipping":
      { "class": "MaterialInstanceConstant", "parent": "/Game/Material/Default.Default" },
    "/Game/Material/XRayMaterial.XRayMaterial": { "class": "StaticMesh" }
  }
})";

// SetUp runs once for the test program, not once per test, so the reduced content applies to each
// test that runs in it.
class ReducedContent : public ::testing::Environment
{
public:
	void SetUp() override
	{
		FString Error;
		// A manifest that does not parse fails here with the parser's own message, instead of as
		// puzzling null materials later.
		ASSERT_TRUE(FContentManifest::Get().LoadFromString(ReducedManifest, &Error)) << *Error;
	}
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it must not be deleted here.
const ::testing::Environment* const Content = ::testing::AddGlobalTestEnvironment(new ReducedContent);

TEST(MissingContent, LibraryLeavesOutMissingMaterialsAndKeepsTheOthers)
{
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("Default")), nullptr);
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("GeneralMaterial")), nullptr);
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("Default_Clipping")), nullptr);
	EXPECT_EQ(Data->GetUnrealMaterial(TEXT("Water")), nullptr);
	EXPECT_EQ(Data->GetUnrealMaterial(TEXT("Water_Clipping")), nullptr);
	// The three found above are the whole list: a missing material leaves no null entry behind.
	EXPECT_EQ(Data->GetUnrealMaterialsData().Num(), 3);
}

TEST(MissingContent, RenderStateTableStaysEmptyWithoutAnXRayMaterial)
{
	FQuarelMaterial::InitializeRenderStateMaterials(nullptr);
	// The table keeps its three slots and each of them is null. States -1 and 3 lie just outside
	// the slots and must answer null as well.
	ASSERT_EQ(FQuarelMaterial::RenderStateMaterials.Num(), 3);
	for (int32 State : {-1, 0, 1, 2, 3})
	{
		EXPECT_EQ(FQuarelMaterial::GetRenderStateMaterial(static_cast<EQuarelSceneRenderState>(State)), nullptr) << State;
	}
}

using MissingClippingContent = ViewerWorld;

TEST_F(MissingClippingContent, PlaneStillPlacesItsMarkersAndSwitchesItsBox)
{
	AQuarelClippingNode* Plane = Spawn<AQuarelClippingNode>();
	UStaticMeshComponent* PlaneMesh = FindComponent<UStaticMeshComponent>(Plane, TEXT("ClipPlane"));
	UStaticMeshComponent* Corner = FindComponent<UStaticMeshComponent>(Plane, TEXT("ClipPlaneCorner0"));
	UBoxComponent* Box = FindComponent<UBoxComponent>(Plane, TEXT("CollisionBox"));
	// All three components exist although the mesh and material they would show are absent.
	ASSERT_TRUE(PlaneMesh && Corner && Box);
	EXPECT_EQ(PlaneMesh->GetStaticMesh(), nullptr);
	EXPECT_EQ(PlaneMesh->GetMaterial(0), nullptr);

	World->BeginPlay();
	ASSERT_EQ(Plane->GetClipIndex(), 0);
	World->Tick(0.1f);
	// The scale is the plane's size, and a corner lies half of it from the centre: x = 100 + 4 / 2
	// = 102 and y = 0 - 2 / 2 = -1. The corner is read after a tick.
	Plane->SetActorTransform(FTransform(FRotator::ZeroRotator, FVector(100.0f, 0.0f, 50.0f), FVector(4.0f, 2.0f, 1.0f)));
	World->Tick(0.1f);
	EXPECT_TRUE(Corner->GetComponentLocation().Equals(FVector(102.0f, -1.0f, 50.0f), 1e-3f));

	Plane->SetVisible(false);
	World->Tick(0.1f);
	// Hiding the plane also takes its box out of collision, checked one tick after the change.
	EXPECT_EQ(Box->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	Plane->Destroy();
}
}
