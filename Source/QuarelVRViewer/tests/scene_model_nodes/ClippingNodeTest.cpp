/*
 * Runs clipping plane nodes in a test world and checks what they publish to the shared material
 * parameter collection, along with their markers, collision and highlight. Planes get a slot once
 * play has begun, and a later tick writes their state under parameter names ending in the slot
 * number, which the fixture reads back. Tests therefore spawn, begin play, tick and only then
 * compare. Set-up and highlighting are checked without starting play.
 */
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/KismetMaterialLibrary.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QuarelClippingNode.h"
#include "QuarelViewerSceneManager.h"
#include "SceneWorld.h"

namespace
{
class ClippingNodes : public ViewerWorld
{
protected:
	UMaterialParameterCollection* Collection =
		LoadObject<UMaterialParameterCollection>(nullptr, TEXT("MaterialParameterCollection'/Game/Material/GeneralMatParams.GeneralMatParams'"));

	TArray<AQuarelClippingNode*> SpawnPlanes(int32 Count)
	{
		TArray<AQuarelClippingNode*> Planes;
		// Spawn order matters: the tests expect slots to be handed out in this order.
		for (int32 Index = 0; Index < Count; ++Index) Planes.Add(Spawn<AQuarelClippingNode>());
		return Planes;
	}

	float Scalar(const TCHAR* Name, int32 Slot) const
	{
		// The slot number is appended to the name, so slot 2 reads EnableClipPlane2.
		return UKismetMaterialLibrary::GetScalarParameterValue(World, Collection, FName(FString(Name) + FString::FromInt(Slot)));
	}
	FLinearColor Vector(const TCHAR* Name, int32 Slot) const
	{
		return UKismetMaterialLibrary::GetVectorParameterValue(World, Collection, FName(FString(Name) + FString::FromInt(Slot)));
	}
	static UStaticMeshComponent* Corner(const AQuarelClippingNode* Plane, int32 Index)
	{
		return FindComponent<UStaticMeshComponent>(Plane, *(FString(TEXT("ClipPlaneCorner")) + FString::FromInt(Index)));
	}
	static UBoxComponent* Box(const AQuarelClippingNode* Plane) { return FindComponent<UBoxComponent>(Plane, TEXT("CollisionBox")); }
};

void ExpectColor(const FLinearColor& Actual, const FLinearColor& Expected)
{
	EXPECT_NEAR(Actual.R, Expected.R, 1e-4f);
	EXPECT_NEAR(Actual.G, Expected.G, 1e-4f);
	EXPECT_NEAR(Actual.B, Expected.B, 1e-4f);
	EXPECT_NEAR(Actual.A, Expected.A, 1e-4f);
}

TEST_F(ClippingNodes, VisiblePlanePublishesItselfUnderItsSlot)
{
	ASSERT_NE(Collection, nullptr);
	// The third plane is used so that its slot, 2, differs from a zero default.
	AQuarelClippingNode* Plane = SpawnPlanes(3)[2];
	World->BeginPlay();
	ASSERT_EQ(Plane->GetClipIndex(), 2);
	EXPECT_TRUE(GameState->bHasClipNodes);

	World->Tick(0.1f); // the first frame makes the node movable
	Plane->SetActorTransform(FTransform(FRotator::ZeroRotator, FVector(100.0f, 0.0f, 50.0f), FVector(4.0f, 2.0f, 1.0f)));
	World->Tick(0.1f);

	// The switch is inverted: 0 means the plane clips, 1 means the slot is off.
	EXPECT_EQ(Scalar(TEXT("EnableClipPlane"), 2), 0.0f);
	ExpectColor(Vector(TEXT("PlanePosition"), 2), FLinearColor(100.0f, 0.0f, 50.0f, 1.0f));
	ExpectColor(Vector(TEXT("PlaneDirection"), 2), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	// Unrotated, the plane faces +Z. The two in-plane vectors are as long as half the sides: scale
	// Y 2 gives a right vector of length 1, scale X 4 an up vector of length 2.
	ExpectColor(Vector(TEXT("PlaneRight"), 2), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
	ExpectColor(Vector(TEXT("PlaneUp"), 2), FLinearColor(2.0f, 0.0f, 0.0f, 1.0f));
	// Corners run round the rectangle from centre (100, 0, 50): X is 100 plus or minus 2 and Y is
	// plus or minus 1.
	const FVector Corners[] = {{102.0f, -1.0f, 50.0f}, {102.0f, 1.0f, 50.0f}, {98.0f, 1.0f, 50.0f}, {98.0f, -1.0f, 50.0f}};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_TRUE(Corner(Plane, Index)->GetComponentLocation().Equals(Corners[Index], 1e-3f)) << Index;
	}
}

TEST_F(ClippingNodes, HiddenPlaneSwitchesItsSlotAndItsCollisionOff)
{
	AQuarelClippingNode* Plane = SpawnPlanes(1)[0];
	World->BeginPlay();
	World->Tick(0.1f);
	ASSERT_EQ(Plane->GetClipIndex(), 0);

	Plane->SetVisible(false);
	World->Tick(0.1f);
	EXPECT_EQ(Scalar(TEXT("EnableClipPlane"), 0), 1.0f);
	EXPECT_EQ(Box(Plane)->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

	Plane->SetVisible(true);
	World->Tick(0.1f);
	EXPECT_EQ(Scalar(TEXT("EnableClipPlane"), 0), 0.0f);
	EXPECT_EQ(Box(Plane)->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
}

TEST_F(ClippingNodes, NinthPlaneGetsNoSlotAndPlacesNoMarkers)
{
	const TArray<AQuarelClippingNode*> Planes = SpawnPlanes(9);
	World->BeginPlay();
	// There are eight slots, 0 to 7; a further plane gets INDEX_NONE.
	for (int32 Index = 0; Index < 8; ++Index) EXPECT_EQ(Planes[Index]->GetClipIndex(), Index);
	AQuarelClippingNode* Ninth = Planes[8];
	EXPECT_EQ(Ninth->GetClipIndex(), INDEX_NONE);

	World->Tick(0.1f);
	// Having no slot does not stop the first tick from making the node movable.
	EXPECT_EQ(Ninth->GetBaseComponent()->GetMobility(), EComponentMobility::Movable);
	Ninth->SetActorLocation(FVector(500.0f, 0.0f, 0.0f));
	World->Tick(0.1f);
	// The markers stay where set-up put them, at the node.
	EXPECT_TRUE(Corner(Ninth, 0)->GetComponentLocation().Equals(FVector(500.0f, 0.0f, 0.0f), 1e-3f));
}

TEST_F(ClippingNodes, EndingPlaySwitchesTheSlotOffAndFreesIt)
{
	const TArray<AQuarelClippingNode*> Planes = SpawnPlanes(3);
	World->BeginPlay();
	World->Tick(0.1f);
	ASSERT_EQ(Scalar(TEXT("EnableClipPlane"), 1), 0.0f);

	Planes[1]->Destroy();
	// No tick runs after Destroy, so ending play itself has to switch the slot off; a destroyed
	// plane gets no later chance.
	EXPECT_EQ(Scalar(TEXT("EnableClipPlane"), 1), 1.0f);
	AQuarelClippingNode* Next = Spawn<AQuarelClippingNode>();
	// The freed slot 1 is taken before the unused slot 3, and the remaining planes keep their
	// numbers.
	EXPECT_EQ(Next->GetClipIndex(), 1);
	EXPECT_EQ(Planes[2]->GetClipIndex(), 2);
}

TEST_F(ClippingNodes, HighlightDrawsTheGizmoIntoCustomDepth)
{
	AQuarelClippingNode* Plane = SpawnPlanes(1)[0];
	UStaticMeshComponent* Outline = FindComponent<UStaticMeshComponent>(Plane, TEXT("ClipPlaneForOutline"));
	UStaticMeshComponent* Center = FindComponent<UStaticMeshComponent>(Plane, TEXT("ClipPlaneCenter"));
	UStaticMeshComponent* PlaneMesh = FindComponent<UStaticMeshComponent>(Plane, TEXT("ClipPlane"));
	ASSERT_TRUE(Outline && Center && PlaneMesh);

	struct FCase
	{
		int32 Mode;
		int32 CornerStencil;
	};
	// In mode 60 the corners are still drawn into custom depth but with stencil 0, unlike the
	// outline and centre. Mode 0 comes last to show that it undoes the earlier highlights.
	for (const FCase& Case : {FCase{60, 0}, FCase{30, 30}, FCase{50, 50}, FCase{0, 0}})
	{
		Plane->SetNodeHighlight(static_cast<ENodeHighlight::Type>(Case.Mode), false);
		for (UStaticMeshComponent* Part : {Outline, Center})
		{
			EXPECT_EQ(Part->bRenderCustomDepth, Case.Mode != 0) << Case.Mode;
			EXPECT_EQ(Part->CustomDepthStencilValue, Case.Mode) << Case.Mode;
		}
		for (int32 Index = 0; Index < 4; ++Index)
		{
			EXPECT_EQ(Corner(Plane, Index)->bRenderCustomDepth, Case.Mode != 0) << Case.Mode;
			EXPECT_EQ(Corner(Plane, Index)->CustomDepthStencilValue, Case.CornerStencil) << Case.Mode;
		}
		// The plane surface itself stays out of custom depth in every mode tried.
		EXPECT_FALSE(PlaneMesh->bRenderCustomDepth);
	}
}

TEST_F(ClippingNodes, SetUpBuildsAThinPlaneWithAHiddenTraceBox)
{
	AQuarelClippingNode* Plane = SpawnPlanes(1)[0];
	UStaticMeshComponent* PlaneMesh = FindComponent<UStaticMeshComponent>(Plane, TEXT("ClipPlane"));
	ASSERT_NE(PlaneMesh, nullptr);
	EXPECT_TRUE(PlaneMesh->GetComponentScale().Equals(FVector(0.001f)));
	EXPECT_NE(PlaneMesh->GetStaticMesh(), nullptr);
	UMaterialInstanceDynamic* Shapes = Cast<UMaterialInstanceDynamic>(PlaneMesh->GetMaterial(0));
	ASSERT_NE(Shapes, nullptr);
	EXPECT_TRUE(Shapes->Parent->GetName().Equals(TEXT("ClippingShapeMaterial")));

	UBoxComponent* TraceBox = Box(Plane);
	ASSERT_NE(TraceBox, nullptr);
	EXPECT_TRUE(TraceBox->bHiddenInGame);
	// Visibility traces must hit the box although it is not drawn, while pawns pass through it.
	EXPECT_EQ(TraceBox->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
	EXPECT_EQ(TraceBox->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Overlap);
	EXPECT_EQ(TraceBox->GetCollisionResponseToChannel(ECC_Pawn), ECR_Ignore);
}

// Uses the SceneWorld fixture in place of the viewer one: the node must get through play, a tick
// and Destroy without ever holding a slot.
TEST_F(SceneWorld, PlanesOutsideTheViewerTakeNoSlot)
{
	AQuarelClippingNode* Plane = Spawn<AQuarelClippingNode>();
	World->BeginPlay();
	World->Tick(0.1f);
	EXPECT_EQ(Plane->GetClipIndex(), INDEX_NONE);
	Plane->Destroy();
}
}
