#include "QuarelTransformNode.h"

#include "Components/BoxComponent.h"
#include "Components/SceneComponent.h"
#include "Quarel3DObjectNode.h"
#include "QuarelActionComponent.h"
#include "QuarelGeometry.h"
#include "QuarelMeshComponent.h"
#include "QuarelTransform.h"

DEFINE_UCLASS(AQuarelTransformNode)

namespace
{
// Counts every change of a node's highlight, children, parent, transform or
// actions, and every node destroyed (game thread only). With the engine's
// hierarchy generation it tells when a subtree is as a finished pass over it
// left it.
uint64 NodeGeneration = 0;
}

uint64 AQuarelTransformNode::TreeGeneration()
{
	return NodeGeneration;
}

AQuarelTransformNode::FSubtreeStamp AQuarelTransformNode::CurrentStamp()
{
	return {NodeGeneration, USceneComponent::GetHierarchyGeneration()};
}

AQuarelTransformNode::AQuarelTransformNode() = default;

AQuarelTransformNode::~AQuarelTransformNode()
{
	// Also for a node freed without Destroyed (its world torn down): lists
	// of live nodes kept by raw pointer are stale from here on.
	++NodeGeneration;
}

void AQuarelTransformNode::Destroyed()
{
	++NodeGeneration;
	Super::Destroyed();
}

void AQuarelTransformNode::PostActorCreated()
{
	Super::PostActorCreated();
	SetupBaseComponent();
	if (USceneComponent* Root = GetRootComponent()) Root->SetMobility(EComponentMobility::Static);
}

void AQuarelTransformNode::SetupBaseComponent()
{
	static const FName BaseComponentName(TEXT("BaseSceneComponent")); // made for every node: looked up once
	BaseComponent = NewObject<USceneComponent>(this, BaseComponentName);
	BaseComponent->RegisterComponent();
	SetRootComponent(BaseComponent);
}

void AQuarelTransformNode::BeginPlay()
{
	Super::BeginPlay();
	// Nodes begin play parents first, and each pass below reaches the whole
	// subtree: a subtree that a pass already left as it is (nothing changed
	// since) is not walked again, so a deep hierarchy begins play in linear
	// time.
	if (bMadeMovable && !(MobilityStamp == CurrentStamp())) ResetMobility();
	for (const TWeakObjectPtr<AQuarelTransformNode>& ChildRef : Children.Read())
	{
		AQuarelTransformNode* Child = ChildRef.Get();
		if (!Child || Child->GetLiveActions().Num() != 0) continue;
		if (Child->NodeHighlight == NodeHighlight && Child->HighlightMode == NodeHighlight && Child->HighlightStamp == CurrentStamp())
		{
			continue;
		}
		Child->SetNodeHighlight(NodeHighlight, true);
	}
	if (ActorHasTag(TEXT("SimulatePhysics"))) GivePhysicsBoxesToSubtree();
}

// Hierarchy

bool AQuarelTransformNode::IsAncestorOf(const AQuarelTransformNode* Node) const
{
	for (const AQuarelTransformNode* Up = Node ? Node->GetParent() : nullptr; Up; Up = Up->GetParent())
	{
		if (Up == this) return true;
	}
	return false;
}

bool AQuarelTransformNode::ChangeParentNode(AQuarelTransformNode* NewParent, FAttachmentTransformRules Rules)
{
	// A parent from the node's own subtree would close a loop that every
	// walk up the parents (visibility, propagation) would run around forever.
	// A node that was never anyone's parent has no subtree to search: a
	// load, which adds every node as a leaf, then costs no walk up the parents.
	if (NewParent == this || (NumTimesParent > 0 && IsAncestorOf(NewParent))) return false;

	if (BaseComponent && BaseComponent->GetAttachParent())
	{
		BaseComponent->DetachFromComponent(FDetachmentTransformRules(Rules, true));
	}
	if (AQuarelTransformNode* OldParent = Parent.Get()) OldParent->RemoveChild(this);
	Parent.Reset();
	if (!NewParent) return true;

	USceneComponent* ParentComponent = NewParent->GetBaseComponent();
	if (!BaseComponent || !ParentComponent || !BaseComponent->AttachToComponent(ParentComponent, Rules)) return false;
	Parent = NewParent;
	++NewParent->NumTimesParent;
	++NodeGeneration;
	return true;
}

bool AQuarelTransformNode::SetParent(AQuarelTransformNode* NewParent, FAttachmentTransformRules Rules)
{
	if (!NewParent) return ChangeParentNode(nullptr, Rules);
	if (!ChangeParentNode(NewParent, Rules)) return false;
	if (GetLiveActions().Num() == 0) SetNodeHighlight(NewParent->NodeHighlight, true);
	NewParent->Children.GetOrMake().Add(this);
	++NodeGeneration;
	return true;
}

bool AQuarelTransformNode::RemoveChild(AQuarelTransformNode* Child)
{
	++NodeGeneration;
	return Children.Get() && Children.Get()->Remove(Child) > 0;
}

AQuarelTransformNode* AQuarelTransformNode::GetParent() const
{
	return Parent.Get();
}

AQuarelTransformNode* AQuarelTransformNode::GetChildAt(int32 Index) const
{
	int32 Position = 0;
	for (const TWeakObjectPtr<AQuarelTransformNode>& Child : Children.Read())
	{
		if (Position++ == Index) return Child.Get();
	}
	return nullptr;
}

// Attributes

void AQuarelTransformNode::SetValue(FString Value, FString Key, FString Group)
{
	Attributes.GetOrMake().FindOrAdd(Group.ToLower()).Add(Key.ToLower(), Value);
}

bool AQuarelTransformNode::GetValue(FString& OutValue, FString Key, FString Group) const
{
	const TMap<FString, FString>* Values = Attributes.Get() ? Attributes.Get()->Find(Group) : nullptr;
	const FString* Value = Values ? Values->Find(Key) : nullptr;
	if (!Value) return false;
	OutValue = *Value;
	return true;
}

// Transform and mobility

void AQuarelTransformNode::SetQuarelTransform(TSharedPtr<FQuarelTransform> Transform, bool bPlacedNext)
{
	++NodeGeneration;
	if (QuarelTransform) QuarelTransform->RemoveTransformNode(this);
	if (!Transform)
	{
		QuarelTransform.Reset();
		SetActorRelativeTransform(FTransform::Identity);
		return;
	}
	QuarelTransform = Transform;
	Transform->AddTransformNode(this);
	USceneComponent* Root = GetRootComponent();
	if (!HasActorBegunPlay() && Root && Root->GetMobility() == EComponentMobility::Static)
	{
		// Positioned during the load; BeginPlay makes it static again.
		Root->SetMobility(EComponentMobility::Movable);
		bMadeMovable = true;
	}
	if (bPlacedNext && Root && Root->GetMobility() == EComponentMobility::Movable && !Root->GetAttachParent()) return;
	SetActorRelativeTransform(Transform->GetTransform());
}

void AQuarelTransformNode::ResetMobility()
{
	for (UQuarelActionComponent* Action : GetLiveActions())
	{
		if (Action->bKeepsNodeMovable) return;
	}
	if (const AQuarelTransformNode* ParentNode = Parent.Get())
	{
		const USceneComponent* ParentComponent = ParentNode->GetBaseComponent();
		if (ParentComponent && ParentComponent->GetMobility() != EComponentMobility::Static) return;
	}
	if (BaseComponent) BaseComponent->SetMobility(EComponentMobility::Static);
	for (const TWeakObjectPtr<AQuarelTransformNode>& Child : Children.Read().Array())
	{
		if (AQuarelTransformNode* Node = Child.Get()) Node->ResetMobility();
	}
	MobilityStamp = CurrentStamp();
}

// Visibility, highlight, collision and bounds

bool AQuarelTransformNode::IsVisible() const
{
	for (const AQuarelTransformNode* Node = this; Node; Node = Node->GetParent())
	{
		if (!Node->bVisible) return false;
	}
	return true;
}

void AQuarelTransformNode::SetVisible(bool bNewVisible)
{
	const AQuarelTransformNode* ParentNode = GetParent();
	SetVisibleBelow(bNewVisible, !ParentNode || ParentNode->IsVisible());
}

void AQuarelTransformNode::SetVisibleBelow(bool bNewVisible, bool bAncestorsVisible)
{
	bVisible = bNewVisible;
	// Children hang below the base component, so this reaches the whole
	// subtree's components whatever the children's own flags are.
	if (USceneComponent* Root = GetRootComponent()) Root->SetVisibility(bAncestorsVisible && bNewVisible, true);
}

void AQuarelTransformNode::SetNodeHighlight(ENodeHighlight::Type Mode, bool bRecursive)
{
	if (NodeHighlight != Mode) ++NodeGeneration;
	NodeHighlight = Mode;
	if (!bRecursive) return;
	for (const TWeakObjectPtr<AQuarelTransformNode>& ChildRef : Children.Read().Array())
	{
		AQuarelTransformNode* Child = ChildRef.Get();
		if (Child && Child->IsAttachedTo(this)) Child->SetNodeHighlight(Mode, true);
	}
	HighlightMode = Mode;
	HighlightStamp = CurrentStamp();
}

void AQuarelTransformNode::SetCollisionResponse(ECollisionChannel Channel, ECollisionResponse Response)
{
	for (const TWeakObjectPtr<AQuarelTransformNode>& ChildRef : Children.Read().Array())
	{
		if (AQuarelTransformNode* Child = ChildRef.Get()) Child->SetCollisionResponse(Channel, Response);
	}
}

FBox AQuarelTransformNode::GetOverallBoundingBox()
{
	FBox Bounds;
	for (const TWeakObjectPtr<AQuarelTransformNode>& ChildRef : Children.Read().Array())
	{
		AQuarelTransformNode* Child = ChildRef.Get();
		if (Child && Child->IsAttachedTo(this)) Bounds += Child->GetOverallBoundingBox();
	}
	return Bounds;
}

// Actions and propagation

TArray<UQuarelActionComponent*> AQuarelTransformNode::GetLiveActions() const
{
	TArray<UQuarelActionComponent*> Live;
	for (const TWeakObjectPtr<UQuarelActionComponent>& Action : ActionList.Read())
	{
		if (UQuarelActionComponent* Alive = Action.Get()) Live.Add(Alive);
	}
	return Live;
}

UQuarelActionComponent* AQuarelTransformNode::GetInteractionComponent(TriggerChannel Channel) const
{
	const TWeakObjectPtr<UQuarelActionComponent>* Action = InteractionComponentsMap.Read().Find(Channel);
	return Action ? Action->Get() : nullptr;
}

void AQuarelTransformNode::SetInteractionComponent(UQuarelActionComponent* Component, TriggerChannel Channel)
{
	const TWeakObjectPtr<UQuarelActionComponent> Previous = InteractionComponentsMap.Read().FindRef(Channel);
	// Setting the action a channel already holds would destroy it and keep
	// the destroyed action: leave it in place instead.
	if (Component && Previous.Get() == Component) return;
	if (UQuarelActionComponent* Replaced = Previous.Get())
	{
		Replaced->RemoveFromRoot();
		Replaced->UnregisterComponent();
		Replaced->DestroyComponent(false);
	}
	++NodeGeneration;
	if (!Previous.IsExplicitlyNull()) ActionList.GetOrMake().Remove(Previous);
	InteractionComponentsMap.GetOrMake().Add(Channel, nullptr);
	if (!Component) return;

	InteractionComponentsMap.GetOrMake().Add(Channel, Component);
	// Moved into the node first, so that an action made outside any actor
	// registers with the node's world.
	if (Component->GetOwner() != this) Component->Rename(nullptr, this);
	Component->RegisterComponent();
	ActionList.GetOrMake().Add(Component);
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateOnChannel(
	const FInteractionPropagationParamaters& Params, TriggerChannel Channel, FChannelOperation Operation)
{
	// Each node hands the call to its parent when it has no action of its
	// own; the walk ends at the first hidden node.
	for (AQuarelTransformNode* Node = this; Node; Node = Node->GetParent())
	{
		if (!Node->bVisible) break;
		if (UQuarelActionComponent* Action = Node->GetInteractionComponent(Channel)) return (Action->*Operation)(Params, Channel);
	}
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateToAllActions(
	const FInteractionPropagationParamaters& Params, FOverlapOperation Operation)
{
	for (AQuarelTransformNode* Node = this; Node; Node = Node->GetParent())
	{
		if (!Node->bVisible) break;
		const TArray<UQuarelActionComponent*> Actions = Node->GetLiveActions();
		if (Actions.Num() == 0) continue;
		// Every action is called; the first one's answer is kept.
		FInteractionPropagationResponse First = (Actions[0]->*Operation)(Params);
		for (int32 Index = 1; Index < Actions.Num(); ++Index) (Actions[Index]->*Operation)(Params);
		return First;
	}
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel)
{
	return PropagateOnChannel(Params, Channel, &UQuarelActionComponent::PropagateBeginInteraction);
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel)
{
	return PropagateOnChannel(Params, Channel, &UQuarelActionComponent::PropagateEndInteraction);
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel)
{
	return PropagateOnChannel(Params, Channel, &UQuarelActionComponent::PropagateBeginHover);
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel)
{
	return PropagateOnChannel(Params, Channel, &UQuarelActionComponent::PropagateEndHover);
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateBeginOverlap(FInteractionPropagationParamaters Params)
{
	return PropagateToAllActions(Params, &UQuarelActionComponent::PropagateBeginOverlap);
}

FInteractionPropagationResponse AQuarelTransformNode::PropagateEndOverlap(FInteractionPropagationParamaters Params)
{
	return PropagateToAllActions(Params, &UQuarelActionComponent::PropagateEndOverlap);
}

UQuarelActionComponent* AQuarelTransformNode::GetPossibleResponder(TriggerChannel Channel) const
{
	for (const AQuarelTransformNode* Node = this; Node && Node->bVisible; Node = Node->GetParent())
	{
		if (UQuarelActionComponent* Action = Node->GetInteractionComponent(Channel)) return Action;
	}
	return nullptr;
}

// Collision boxes of the subtree

namespace
{
// The local box of a 3D object node's geometry in section 0; invalid without one.
FBox GetSectionBox(AQuarel3DObjectNode* Node)
{
	UQuarelMeshComponent* Mesh = Node->GetMeshComponent();
	FQuarelMeshSection* Section = Mesh ? Mesh->GetMeshSection(0) : nullptr;
	return Section && Section->Geometry && Section->Geometry->IsValidGeometry() ? Section->Geometry->Bounds : FBox();
}

FBox GetWorldBox(const UBoxComponent* Box)
{
	return FBox::BuildAABB(Box->Bounds.Origin, Box->Bounds.BoxExtent);
}

// A box that simulates physics for the node, made its root, with the mesh below it.
void GivePhysicsBox(AQuarel3DObjectNode* Node)
{
	// Without drawable geometry there is nothing to fit a body to.
	const FBox SectionBox = GetSectionBox(Node);
	if (!SectionBox.IsValid) return;

	UBoxComponent* Box = NewObject<UBoxComponent>(Node, TEXT("CollisionBox"));
	Node->boxComponent = Box;
	Box->RegisterComponent();
	Box->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	Box->SetBoxExtent(SectionBox.GetExtent(), true);
	Box->SetRelativeTransform(FTransform::Identity);
	Box->SetRelativeLocation(SectionBox.GetCenter());
	Node->SetRootComponent(Box);
	if (UQuarelMeshComponent* Mesh = Node->GetMeshComponent())
	{
		Mesh->SetMobility(EComponentMobility::Movable);
		Mesh->AttachToComponent(Box, FAttachmentTransformRules::KeepRelativeTransform);
	}
	Box->SetCollisionResponseToAllChannels(ECR_Block);
	Box->SetCollisionResponseToChannel(ECC_EngineTraceChannel1, ECR_Overlap);
	Box->SetSimulatePhysics(true);
}
}

void AQuarelTransformNode::GivePhysicsBoxesToSubtree()
{
	// Breadth first, this node first.
	TArray<AQuarelTransformNode*> Queue{this};
	for (int32 Next = 0; Next < Queue.Num(); ++Next)
	{
		AQuarelTransformNode* Node = Queue[Next];
		AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node);
		if (Object && !Object->boxComponent) GivePhysicsBox(Object);
		for (int32 Index = 0; Index < Node->GetNumOfChildren(); ++Index)
		{
			if (AQuarelTransformNode* Child = Node->GetChildAt(Index)) Queue.Add(Child);
		}
	}
}

TArray<FBox> AQuarelTransformNode::GetSubTreeBoundingBoxes()
{
	TArray<FBox> Boxes;
	if (AQuarel3DObjectNode* Self = Cast<AQuarel3DObjectNode>(this))
	{
		if (Self->boxComponent) Boxes.Add(GetWorldBox(Self->boxComponent));
		return Boxes;
	}
	for (const TWeakObjectPtr<AQuarelTransformNode>& ChildRef : Children.Read().Array())
	{
		AQuarelTransformNode* Child = ChildRef.Get();
		if (!Child || !Child->IsAttachedTo(this)) continue;
		if (AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Child))
		{
			if (!Object->boxComponent) Object->SetupBoxCollision();
			if (Object->boxComponent) Boxes.Add(GetWorldBox(Object->boxComponent));
		}
		else
		{
			Boxes.Append(Child->GetSubTreeBoundingBoxes());
		}
	}
	return Boxes;
}

bool AQuarelTransformNode::CheckBBoxGroupOverlap(TArray<FBox> GroupA, TArray<FBox> GroupB)
{
	for (const FBox& A : GroupA)
	{
		for (const FBox& B : GroupB)
		{
			if (A.Intersect(B)) return true;
		}
	}
	return false;
}
