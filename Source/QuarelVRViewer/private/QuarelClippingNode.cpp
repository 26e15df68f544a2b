/*
 * Draws a clipping plane as a gizmo and publishes it to the materials through a parameter
 * collection. Setup builds the plane, outline, centre, corner markers and collision box; BeginPlay
 * then obtains a slot number from the scene manager. From there each tick writes the plane's
 * position and axes under parameter names ending in that slot, or marks the slot as off while the
 * node is hidden. EndPlay switches the slot off and hands it back.
 */
#include "QuarelClippingNode.h"

#include "Components/BoxComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "World/World.h"
#include "Materials/KismetMaterialLibrary.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(AQuarelClippingNode)

namespace
{
AQuarelViewerGameState* GetViewerGameState(const AActor* Actor)
{
	UWorld* World = Actor->GetWorld();
	return World ? Cast<AQuarelViewerGameState>(World->GetGameState()) : nullptr;
}

// Slot 2 turns PlanePosition into PlanePosition2, so the collection needs one such set of
// parameters for each slot in use.
FName SlotParameter(const TCHAR* Name, int32 Slot)
{
	return FName(FString(Name) + FString::FromInt(Slot));
}

FLinearColor AsColor(const FVector& V)
{
	return FLinearColor(V.X, V.Y, V.Z, 1.0f);
}

// The part comes back registered but unattached; the caller attaches it. Name must be unique
// within Node, as it becomes the component's object name.
UStaticMeshComponent* MakeGizmoPart(AQuarelClippingNode* Node, const FString& Name, UStaticMesh* Mesh, UMaterialInterface* Material)
{
	UStaticMeshComponent* Part = NewObject<UStaticMeshComponent>(Node, FName(Name));
	Part->RegisterComponent();
	Part->SetStaticMesh(Mesh);
	Part->SetMaterial(0, Material);
	Part->SetGenerateOverlapEvents(false);
	return Part;
}
}

AQuarelClippingNode::AQuarelClippingNode()
{
	PlaneMesh = ConstructorHelpers::FObjectFinder<UStaticMesh>(TEXT("StaticMesh'/Game/Props/Plane.Plane'")).Object;
	PlaneCornerMesh = ConstructorHelpers::FObjectFinder<UStaticMesh>(TEXT("StaticMesh'/Game/Props/PlaneCorner.PlaneCorner'")).Object;
	PlaneCenterMesh = ConstructorHelpers::FObjectFinder<UStaticMesh>(TEXT("StaticMesh'/Game/Props/PlaneCenter.PlaneCenter'")).Object;
	GeneralMatParams = ConstructorHelpers::FObjectFinder<UMaterialParameterCollection>(
		TEXT("MaterialParameterCollection'/Game/Material/GeneralMatParams.GeneralMatParams'"))
						   .Object;
	ShapesBaseMaterial =
		ConstructorHelpers::FObjectFinder<UMaterial>(TEXT("Material'/Game/Material/ClippingMaterials/ClippingShapeMaterial.ClippingShapeMaterial'"))
			.Object;
	ShapesBaseMaterial2 = ConstructorHelpers::FObjectFinder<UMaterial>(
		TEXT("Material'/Game/Material/ClippingMaterials/ClippingShapeMaterial_2.ClippingShapeMaterial_2'"))
							  .Object;
	// Null entries let setup assign by index, and the update and highlight loops skip them until
	// then.
	PlaneCornersComponents.Init(nullptr, NumCorners);
	PrimaryActorTick.bCanEverTick = true;
}

void AQuarelClippingNode::SetupBaseComponent()
{
	Super::SetupBaseComponent();
	// A base material that failed to load leaves its instance unset, and the parts are still
	// built.
	if (UMaterial* Base = ShapesBaseMaterial.Get()) ShapesMaterial = UMaterialInstanceDynamic::Create(Base, this);
	if (UMaterial* Base = ShapesBaseMaterial2.Get()) ShapesMaterial2 = UMaterialInstanceDynamic::Create(Base, this);
	const FAttachmentTransformRules& KeepRelative = FAttachmentTransformRules::KeepRelativeTransform;

	PlaneMeshComponent = MakeGizmoPart(this, TEXT("ClipPlane"), PlaneMesh, ShapesMaterial);
	PlaneMeshComponent->AttachToComponent(GetBaseComponent(), KeepRelative);
	// Set after attaching, so the plane starts at this world size whatever the base's scale; later
	// scaling of the base carries over to it.
	PlaneMeshComponent->SetWorldScale3D(FVector(0.001f));

	PlaneOutlineMeshComponent = MakeGizmoPart(this, TEXT("ClipPlaneForOutline"), PlaneMesh, ShapesMaterial2);
	// Kept out of the main pass, this copy of the plane shows only through the custom depth that
	// SetNodeHighlight turns on.
	PlaneOutlineMeshComponent->SetRenderInMainPass(false);
	PlaneOutlineMeshComponent->AttachToComponent(PlaneMeshComponent, KeepRelative);
	PlaneOutlineMeshComponent->SetCastShadow(false);

	PlaneCenterMeshComponent = MakeGizmoPart(this, TEXT("ClipPlaneCenter"), PlaneCenterMesh, ShapesMaterial2);
	// Only the scale is absolute: the marker follows the plane's position and rotation but not its
	// tiny scale. UpdatePlaneCornersAndCenter sets the size instead.
	PlaneCenterMeshComponent->SetAbsolute(false, false, true);
	PlaneCenterMeshComponent->AddLocalOffset(FVector(0.0f, 0.0f, 1.0f));
	PlaneCenterMeshComponent->AttachToComponent(PlaneMeshComponent, KeepRelative);

	for (int32 Corner = 0; Corner < NumCorners; ++Corner)
	{
		UStaticMeshComponent* Part =
			MakeGizmoPart(this, FString(TEXT("ClipPlaneCorner")) + FString::FromInt(Corner), PlaneCornerMesh, ShapesMaterial2);
		Part->SetAbsolute(false, false, true);
		Part->AttachToComponent(PlaneMeshComponent, KeepRelative);
		// Quarter turns of 0, 90, 180 and 270 degrees let one mesh serve all four corners. The
		// index must match the order of CornerLocations.
		Part->SetWorldRotation(FRotator(0.0f, 90.0f * Corner, 0.0f));
		PlaneCornersComponents[Corner] = Part;
	}

	BoxCollision = NewObject<UBoxComponent>(this, TEXT("CollisionBox"));
	BoxCollision->RegisterComponent();
	BoxCollision->AttachToComponent(PlaneMeshComponent, KeepRelative);
	// Extents are half sizes and inherit the plane's scale: 600 * 0.001 gives 0.6 to each side at
	// base scale 1, slightly beyond the plane's edge at 0.5.
	BoxCollision->SetBoxExtent(FVector(600.0f, 600.0f, 25.0f), true);
	BoxCollision->SetRelativeTransform(FTransform::Identity);
	BoxCollision->SetRelativeLocation(PlaneMeshComponent->Bounds.Origin);
	// The blanket response comes first, because it would overwrite the two exceptions below.
	BoxCollision->SetCollisionResponseToAllChannels(ECR_Block);
	BoxCollision->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Overlap);
	BoxCollision->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
	BoxCollision->bMultiBodyOverlap = true;
	BoxCollision->SetGenerateOverlapEvents(true);
	// Traces can hit the box while the plane is shown; it is never drawn.
	BoxCollision->SetVisibility(true, true);
	BoxCollision->SetHiddenInGame(true, true);
	BoxCollision->SetCollisionObjectType(ECC_WorldStatic);
	BoxCollision->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
}

void AQuarelClippingNode::BeginPlay()
{
	Super::BeginPlay();
	if (AQuarelViewerGameState* GameState = GetViewerGameState(this))
	{
		// Tick writes nothing to the collection while this index is INDEX_NONE, as without a
		// viewer game state.
		ClipIndex = GameState->GetSceneManager()->RegisterClipNode(this);
		GameState->bHasClipNodes = true;
	}
}

void AQuarelClippingNode::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	USceneComponent* Base = GetBaseComponent();
	if (!Base) return;
	// A component that is not movable cannot be moved during play, so this is checked again on
	// each tick.
	if (Base->GetMobility() != EComponentMobility::Movable) Base->SetMobility(EComponentMobility::Movable);
	if (ClipIndex == INDEX_NONE) return;

	// The flag runs opposite to its name: 1 is written for a hidden or ended plane, 0 for a shown
	// one. Collision goes off as well, so traces pass through a hidden plane.
	if (!Base->IsVisible())
	{
		if (GeneralMatParams)
		{
			UKismetMaterialLibrary::SetScalarParameterValue(this, GeneralMatParams, SlotParameter(TEXT("EnableClipPlane"), ClipIndex), 1.0f);
		}
		if (BoxCollision && BoxCollision->IsCollisionEnabled()) BoxCollision->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		return;
	}

	if (BoxCollision && !BoxCollision->IsCollisionEnabled()) BoxCollision->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	const FTransform& World = Base->GetComponentTransform();
	const FVector Position = World.GetTranslation();
	// TransformVector applies scale too, so Direction is as long as the Z scale. Right and Up are
	// half edges: with X and Y scales of 200 each is 100 long, and the plane spans 200 by 200.
	const FVector Direction = World.TransformVector(FVector(0.0f, 0.0f, 1.0f));
	const FVector Right = World.TransformVector(FVector(0.0f, 0.5f, 0.0f));
	const FVector Up = World.TransformVector(FVector(0.5f, 0.0f, 0.0f));
	// Runs ahead of the collection check so that the markers follow the plane even without a
	// collection.
	UpdatePlaneCornersAndCenter(Position, Right, Up);
	if (!GeneralMatParams) return;
	UKismetMaterialLibrary::SetScalarParameterValue(this, GeneralMatParams, SlotParameter(TEXT("EnableClipPlane"), ClipIndex), 0.0f);
	UKismetMaterialLibrary::SetVectorParameterValue(this, GeneralMatParams, SlotParameter(TEXT("PlanePosition"), ClipIndex), AsColor(Position));
	UKismetMaterialLibrary::SetVectorParameterValue(this, GeneralMatParams, SlotParameter(TEXT("PlaneDirection"), ClipIndex), AsColor(Direction));
	UKismetMaterialLibrary::SetVectorParameterValue(this, GeneralMatParams, SlotParameter(TEXT("PlaneRight"), ClipIndex), AsColor(Right));
	UKismetMaterialLibrary::SetVectorParameterValue(this, GeneralMatParams, SlotParameter(TEXT("PlaneUp"), ClipIndex), AsColor(Up));
}

void AQuarelClippingNode::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
	// Switched off before the slot is returned; otherwise the materials would keep reading the
	// last plane, and a later write could disturb the slot's next holder.
	if (GeneralMatParams && ClipIndex != INDEX_NONE)
	{
		UKismetMaterialLibrary::SetScalarParameterValue(this, GeneralMatParams, SlotParameter(TEXT("EnableClipPlane"), ClipIndex), 1.0f);
	}
	if (AQuarelViewerGameState* GameState = GetViewerGameState(this)) GameState->GetSceneManager()->UnregisterClipNode(this);
}

void AQuarelClippingNode::UpdatePlaneCornersAndCenter(FVector Position, FVector Right, FVector Up)
{
	USceneComponent* Base = GetBaseComponent();
	if (!Base || !Base->IsVisible() || !PlaneMeshComponent) return;
	const FVector PlaneScale = PlaneMeshComponent->GetComponentScale();
	// The smaller side sets the marker size, which keeps markers square on a stretched plane:
	// scales 0.4 and 0.2 give corners of 0.2 and a centre of 0.1. The absolute value covers
	// mirrored axes.
	const float MarkerScale = FMath::Min(FMath::Abs(PlaneScale.X), FMath::Abs(PlaneScale.Y));
	if (PlaneCenterMeshComponent) PlaneCenterMeshComponent->SetWorldScale3D(FVector(MarkerScale / 2.0f, MarkerScale / 2.0f, 0.5f));
	// Each entry is the previous one turned by 90 degrees about the plane's normal, matching the
	// yaw given to the corner parts in setup.
	const FVector CornerLocations[NumCorners] = {Position + Up - Right, Position + Up + Right, Position + Right - Up, Position - Right - Up};
	for (int32 Corner = 0; Corner < NumCorners; ++Corner)
	{
		UStaticMeshComponent* Part = PlaneCornersComponents[Corner];
		if (!Part) continue;
		Part->SetWorldScale3D(FVector(MarkerScale, MarkerScale, 1.0f));
		Part->SetWorldLocation(CornerLocations[Corner]);
	}
}

void AQuarelClippingNode::SetNodeHighlight(ENodeHighlight::Type Mode, bool bRecursive)
{
	Super::SetNodeHighlight(Mode, bRecursive);
	// Read back after the base call, so the parts show what the node actually stored rather than
	// the requested mode.
	const int32 Stored = GetNodeHighlight();
	const bool bCustomDepth = Stored != 0;
	for (UStaticMeshComponent* Part : {PlaneOutlineMeshComponent, PlaneCenterMeshComponent})
	{
		if (!Part) continue;
		Part->SetRenderCustomDepth(bCustomDepth);
		Part->SetCustomDepthStencilValue(Stored);
	}
	// Corner markers only carry the low stencil values.
	for (UStaticMeshComponent* Part : PlaneCornersComponents)
	{
		if (!Part) continue;
		Part->SetRenderCustomDepth(bCustomDepth);
		// A stored value of 51 or more still draws the corners into custom depth, but with stencil
		// 0.
		Part->SetCustomDepthStencilValue(Stored <= 50 ? Stored : 0);
	}
}
