/*
 * Shows one object's geometry and keeps its material, highlight, clipping variant and collision in
 * step. SetupBaseComponent must run first, since the mesh component it makes carries the sections
 * and the material slot; a second mesh component holds sections just while the node is
 * highlighted. QuarelMaterial is the shared material, while slot 0 shows either its instance or a
 * private copy attached to it for a shader type other than Normal. An optional box, made after the
 * geometry, takes over overlaps and follows the mesh's visibility.
 */
#include "Quarel3DObjectNode.h"

#include "Components/BoxComponent.h"
#include "World/World.h"
#include "World/WorldQueryLimits.h"
#include "QuarelBasicMaterial.h"
#include "QuarelData.h"
#include "QuarelGeometry.h"
#include "QuarelMaterial.h"
#include "QuarelMeshComponent.h"
#include "QuarelViewerGameState.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(AQuarel3DObjectNode)
DEFINE_UFUNCTION(AQuarel3DObjectNode, OnQuarelMeshVisibilityChanged)

namespace
{
// Ends every overlap of the component, with notifications on both sides.
void EndAllOverlaps(UPrimitiveComponent* Component)
{
	// The list is copied because ending an overlap changes the component's own list during the
	// loop.
	const TArray<FOverlapInfo> Overlaps = Component->GetOverlapInfos();
	for (const FOverlapInfo& Overlap : Overlaps) Component->EndComponentOverlap(Overlap, true, false);
}
}

AQuarel3DObjectNode::~AQuarel3DObjectNode()
{
	QuarelMaterial.Reset();
}

void AQuarel3DObjectNode::SetupBaseComponent()
{
	// Every mesh node of a scene makes these: the names are looked up once.
	static const FName MeshComponentName(TEXT("MeshComponent"));
	static const FName TranslucentMeshComponentName(TEXT("TranslucentMeshComponent"));
	static const FName VisibilityHandlerName(TEXT("OnQuarelMeshVisibilityChanged"));

	MeshComponent = NewObject<UQuarelMeshComponent>(this, MeshComponentName);
	MeshComponent->RegisterComponent();
	BaseComponent = MeshComponent;
	SetRootComponent(MeshComponent);
	// Setup begins without a box or a shared material; SetupBoxCollision and SetMaterial supply
	// them later.
	boxComponent = nullptr;
	QuarelMaterial.Reset();

	TranslucentMeshComponent = NewObject<UQuarelMeshComponent>(this, TranslucentMeshComponentName);
	TranslucentMeshComponent->RegisterComponent();
	TranslucentMeshComponent->AttachToComponent(MeshComponent, FAttachmentTransformRules::KeepRelativeTransform);
	// The highlight mesh stays out of the main pass and casts no shadow, so it does not draw the
	// object a second time there.
	TranslucentMeshComponent->SetRenderInMainPass(false);
	TranslucentMeshComponent->SetCastShadow(false);

	QuarelMeshVisibilityChangeDelegate::FDelegate Handler;
	Handler.BindUFunction(this, VisibilityHandlerName);
	// This link lets the collision box follow the mesh when it is shown or hidden.
	MeshComponent->VisibilityChangedDelegate.Add(Handler);
}

// Joins the mesh's own bounds, if the world can hold them, with the base class's box, if that is
// valid; either part may be left out.
FBox AQuarel3DObjectNode::GetOverallBoundingBox()
{
	FBox Box;
	// Bounds the world's queries cannot take would leave the scene bound, its
	// framing and the safety net's height without a finite value.
	if (MeshComponent && WorldQueryLimits::Holds(MeshComponent->Bounds.Origin) && WorldQueryLimits::Holds(MeshComponent->Bounds.BoxExtent))
	{
		Box = FBox::BuildAABB(MeshComponent->Bounds.Origin, MeshComponent->Bounds.BoxExtent);
	}
	const FBox Children = Super::GetOverallBoundingBox();
	if (Children.IsValid) Box += Children;
	return Box;
}

void AQuarel3DObjectNode::SetNodeHighlight(ENodeHighlight::Type Mode, bool bRecursive)
{
	// The old mode must be read before the base class is given the new one, because the section
	// changes below depend on the transition.
	const ENodeHighlight::Type Previous = GetNodeHighlight();
	Super::SetNodeHighlight(Mode, bRecursive);
	if (!MeshComponent) return;
	// The mode also serves as the stencil value. Going from one highlight to another changes just
	// this value; the sections are filled on leaving None and cleared on returning to it.
	MeshComponent->SetRenderDepthAndSetncil(Mode != ENodeHighlight::None, Mode);
	TranslucentMeshComponent->SetRenderDepthAndSetncil(Mode != ENodeHighlight::None, Mode);
	if (Mode != ENodeHighlight::None && Previous == ENodeHighlight::None)
	{
		TranslucentMeshComponent->SetTranslucentSections(MeshComponent);
	}
	else if (Mode == ENodeHighlight::None && Previous != ENodeHighlight::None)
	{
		TranslucentMeshComponent->ClearMeshSections();
	}
}

void AQuarel3DObjectNode::SetCollisionResponse(ECollisionChannel Channel, ECollisionResponse Response)
{
	Super::SetCollisionResponse(Channel, Response);
	if (MeshComponent) MeshComponent->SetCollisionResponseToChannel(Channel, Response);
}

bool AQuarel3DObjectNode::SetGeometry(int Index, TSharedPtr<FQuarelGeometry> Geometry, bool bEnableCollision)
{
	// False means that there is no mesh component yet or that it did not create the section.
	return MeshComponent && MeshComponent->CreateMeshSection(Index, Geometry, bEnableCollision);
}

void AQuarel3DObjectNode::SetMaterial(int /*Index*/, TSharedPtr<FQuarelMaterial> Material)
{
	// Setting the same material again must not disturb its list of users. Otherwise the node
	// leaves the old list and joins the new one; a null material just clears the link. The
	// instance on the mesh is set separately by SetBasicMaterial.
	if (Material == QuarelMaterial) return;
	if (QuarelMaterial) QuarelMaterial->Remove3DObjectUsingThisMaterial(this);
	if (Material) Material->Add3DObjectUsingThisMaterial(this);
	QuarelMaterial = Material;
}

void AQuarel3DObjectNode::SetBasicMaterial(int Index, UQuarelBasicMaterial* Material)
{
	if (!MeshComponent) return;
	// Kept before the slot is overwritten, because a clipping node puts this instance back below.
	UQuarelBasicMaterial* Previous = Cast<UQuarelBasicMaterial>(MeshComponent->GetMaterial(0));
	MeshComponent->SetMaterial(Index, Material);
	// A highlighted node already has translucent sections, so they are set up again after the
	// material change.
	if (GetNodeHighlight() != ENodeHighlight::None) TranslucentMeshComponent->SetTranslucentSections(MeshComponent);
	if (Previous && ShaderType != EQuarelShaderType::Normal)
	{
		// In clipping mode the node keeps its private clipping instance; as an
		// attached copy it takes the new instance's parameters from the shared material.
		MeshComponent->SetMaterial(Index, Previous);
		const EQuarelShaderType Current = ShaderType;
		// SetShaderType returns at once for an unchanged type, so the field goes back to Normal
		// first to make the call do its work.
		ShaderType = EQuarelShaderType::Normal;
		SetShaderType(Current);
	}
	MeshComponent->MarkRenderStateDirty();
}

void AQuarel3DObjectNode::SetShaderType(EQuarelShaderType Type)
{
	if (Type == ShaderType) return;
	// The type is recorded before the lookups, so it is kept even when the node has no material or
	// game state yet.
	ShaderType = Type;

	UWorld* World = GetWorld();
	AQuarelViewerGameState* GameState = World ? Cast<AQuarelViewerGameState>(World->GetGameState()) : nullptr;
	UQuarelData* Data = GameState ? GameState->GetQuarelData() : nullptr;
	UQuarelBasicMaterial* Current = MeshComponent ? Cast<UQuarelBasicMaterial>(MeshComponent->GetMaterial(0)) : nullptr;
	if (!Data || !Current) return;

	UQuarelBasicMaterial* Target = Current;
	if (Type != EQuarelShaderType::Normal)
	{
		// An attached instance is already the private copy and is reused: a change between two
		// types other than Normal gives it a new parent without a second copy. Without a shared
		// material the current instance itself is changed.
		if (QuarelMaterial && !Current->IsAttached())
		{
			// A private copy that follows the shared material, so the shared
			// instance and the other nodes keep the normal variant.
			Target = UQuarelBasicMaterial::Create(Current->GetMaterialType(), Current->Parent, this);
			Target->CopyBasicMaterial(Current);
			Target->AttachTo(QuarelMaterial);
			MeshComponent->SetMaterial(0, Target);
		}
	}
	else if (QuarelMaterial)
	{
		UQuarelBasicMaterial* Shared = QuarelMaterial->GetBasicMaterial();
		MeshComponent->SetMaterial(0, Shared);
		// Only a private copy is discarded, never the shared instance itself
		// (a node recorded as clipping without a copy still shows it).
		if (Current != Shared)
		{
			// The copy is detached before it is discarded, so it no longer follows the shared
			// material.
			Current->AttachTo(nullptr);
			Current->MarkPendingKill();
		}
		// The shared instance kept its normal parent, so the parent mapping below is not needed.
		return;
	}

	if (!Current->Parent) return;
	const FString NewParentName = FQuarelMaterial::MapNewShaderToMaterial(Current->Parent->GetName(), Type);
	// If no material has the mapped name, the target keeps its present parent.
	if (UMaterialInterface* NewParent = Data->GetUnrealMaterial(NewParentName)) Target->SetMaterialParent(NewParent);
}

TSharedPtr<FQuarelMaterial> AQuarel3DObjectNode::GetMaterial(int Index, bool bNodeMaterialOnly)
{
	// The node's own material wins. Without one, the shared material behind an attached instance
	// in the slot is given, unless the caller asks for the node's own alone.
	if (!QuarelMaterial && !bNodeMaterialOnly && MeshComponent)
	{
		UQuarelBasicMaterial* Instance = Cast<UQuarelBasicMaterial>(MeshComponent->GetMaterial(Index));
		if (Instance && Instance->IsAttached()) return Instance->GetAttachedParent();
	}
	return QuarelMaterial;
}

void AQuarel3DObjectNode::SetupBoxCollision()
{
	if (!MeshComponent) return;
	// The box is sized from section 0, so the geometry must be set before this call; setting it
	// later does not resize the box.
	const FQuarelMeshSection* Section = MeshComponent->GetMeshSection(0);
	const FBox SectionBox = Section && Section->Geometry ? Section->Geometry->Bounds : FBox();

	boxComponent = NewObject<UBoxComponent>(this, TEXT("CollisionBox"));
	// Overlap events move from the mesh to the box, which turns them on below.
	MeshComponent->SetGenerateOverlapEvents(false);
	boxComponent->RegisterComponent();
	// Extents are half sizes: a flat sheet of 100 by 40 gives 50, 20 and 0, and the loop raises
	// the last to 0.001.
	FVector Extent = SectionBox.GetExtent();
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// A flat section still gets a box that can overlap.
		if (Extent[Axis] == 0.0f) Extent[Axis] = 0.001f;
	}
	boxComponent->SetBoxExtent(Extent, true);
	boxComponent->SetRelativeTransform(FTransform::Identity);
	boxComponent->SetRelativeLocation(SectionBox.GetCenter());
	// Keeping the relative transform makes the centre set above an offset in the mesh's space.
	boxComponent->AttachToComponent(MeshComponent, FAttachmentTransformRules(EAttachmentRule::KeepRelative, true));
	// The response for all channels comes first because it would overwrite the three exceptions
	// that follow.
	boxComponent->SetCollisionResponseToAllChannels(ECR_Block);
	boxComponent->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Overlap);
	boxComponent->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
	boxComponent->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
	boxComponent->SetGenerateOverlapEvents(true);
	boxComponent->bMultiBodyOverlap = true;
	boxComponent->SetVisibility(true, false);
	boxComponent->SetHiddenInGame(true, false);
	// The box starts with the mesh's collision state; later visibility changes set it directly.
	boxComponent->SetCollisionEnabled(MeshComponent->GetCollisionEnabled());
	boxComponent->SetCollisionObjectType(ECC_WorldStatic);
}

void AQuarel3DObjectNode::OnQuarelMeshVisibilityChanged(UQuarelMeshComponent* /*Component*/, bool bVisible)
{
	// The handler is bound before a box exists, and a node may have none.
	if (!boxComponent) return;
	boxComponent->SetCollisionEnabled(bVisible ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
	// Overlaps are ended on showing as well as hiding, so none recorded under the old state
	// remains.
	EndAllOverlaps(boxComponent);
}
