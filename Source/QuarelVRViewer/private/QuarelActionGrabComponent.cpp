/*
 * Carries a node by hanging its actor on the component the begin request names, and undoes that
 * when the grab ends. An end comes from the release input, from the tick once the carry is broken,
 * or from EndPlay when this component alone is destroyed; all of them pass through
 * PropagateEndInteraction, so listeners hear the same broadcast. The grabbed and overlapped flags
 * decide which highlight the node shows in between.
 */
#include "QuarelActionGrabComponent.h"

#include "Components/BoxComponent.h"
#include "Quarel3DObjectNode.h"
#include "QuarelDockingManager.h"
#include "QuarelTransformNode.h"

DEFINE_UCLASS(UQuarelActionGrabComponent)

UQuarelActionGrabComponent::UQuarelActionGrabComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(1);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(51);
	Channel = TriggerChannel::Channel0;
	// A grabbable node stays movable after the load.
	bKeepsNodeMovable = true;
	PrimaryComponentTick.bCanEverTick = true;
}

void UQuarelActionGrabComponent::HighlightNode()
{
	if (!bIsOverlapped)
	{
		Super::HighlightNode();
		return;
	}
	// A refresh during the carry changes nothing, so the highlight cleared at the pick-up stays
	// cleared.
	if (GetOwner() && !bIsGrabbed) SetNodeHightlight(ActiveHighlightMode);
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel)
{
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner());
	// Without a node or a sphere there is nothing to carry: answer only.
	if (!Node || !Params.InteractorComponent) return Answer(true, true);
	bIsGrabbed = true;
	Carrier = Params.InteractorComponent;
	// Keeping the world transform holds the node at the offset it had from the sphere when it was
	// picked up, instead of snapping it to the sphere.
	Node->AttachToComponent(Params.InteractorComponent,
		FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, true));
	// The carried node does not push the pawn.
	Node->SetCollisionResponse(ECC_Pawn, ECR_Ignore);
	StartActionDelegate.Broadcast(this);
	QuarelDockingManager::GetInstance().NotifyGrab(Node);
	Node->SetNodeHighlight(ENodeHighlight::None, true);
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	bIsGrabbed = false;
	Carrier.Reset();
	FInteractionPropagationResponse Response = Answer(true, false);
	Response.RespondingAction = nullptr;
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner());
	if (!Node) return Response;
	// Detaching must come before the broadcast: a listener may attach the node to a place of its
	// own, and a later detach would tear it off again. ReturnToAssembly also takes a missing
	// attach parent to mean that no listener placed the node.
	Node->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	Node->SetCollisionResponse(ECC_Pawn, ECR_Block);
	EndActionDelegate.Broadcast(this);
	if (Node->ActorHasTag(TEXT("SimulatePhysics")))
		SimulateSubtreePhysics();
	else if (bReturnsToAssembly)
		ReturnToAssembly(Node);
	// With bIsGrabbed already false, this shows the active mode if the overlap still lasts,
	// otherwise the base's highlight.
	HighlightNode();
	return Response;
}

void UQuarelActionGrabComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (bIsGrabbed && IsGrabCutShort()) PropagateEndInteraction(FInteractionPropagationParamaters(), Channel);
}

void UQuarelActionGrabComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	const AActor* Node = GetOwner();
	// Only the loss of the action itself needs a release here. When the node is being destroyed
	// too, or play ends for another reason, nothing is put down.
	if (bIsGrabbed && EndPlayReason == EEndPlayReason::Destroyed && Node && !Node->IsActorBeingDestroyed())
	{
		PropagateEndInteraction(FInteractionPropagationParamaters(), Channel);
	}
	Super::EndPlay(EndPlayReason);
}

bool UQuarelActionGrabComponent::IsGrabCutShort() const
{
	const AActor* Node = GetOwner();
	const USceneComponent* Root = Node ? Node->GetRootComponent() : nullptr;
	if (!Root) return false;
	// The sphere gone, the node hangs on nothing or on what it hung under
	// (a component destroyed with its children promotes them). With the
	// sphere there, a node that hangs on something else was taken over.
	if (!IsValid(Carrier.Get())) return true;
	// With a live sphere only a node that hangs on nothing counts as cut short. One that was
	// attached elsewhere gives false, so the tick does not pull it off its new place.
	return Root->GetAttachParent() == nullptr;
}

void UQuarelActionGrabComponent::ReturnToAssembly(AQuarelTransformNode* Node)
{
	USceneComponent* Root = Node->GetRootComponent();
	AQuarelTransformNode* ParentNode = Node->GetParent();
	USceneComponent* Parent = ParentNode ? ParentNode->GetBaseComponent() : nullptr;
	// A dock or another listener that attached the node has placed it.
	if (!Root || !Parent || Root->GetAttachParent()) return;
	Node->AttachToComponent(
		Parent, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, true));
}

void UQuarelActionGrabComponent::SimulateSubtreePhysics()
{
	// Each object node of the subtree gets physics on its own box, not just the grabbed node;
	// nodes without a box are passed over.
	for (AQuarelTransformNode* Node : GetSubtreeBreadthFirst(Cast<AQuarelTransformNode>(GetOwner())))
	{
		AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node);
		if (Object && Object->boxComponent) Object->boxComponent->SetSimulatePhysics(true);
	}
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	// An overlap that begins during the carry neither highlights the node nor sets the flag.
	if (GetOwner() && !bIsGrabbed)
	{
		SetNodeHightlight(ActiveHighlightMode);
		bIsOverlapped = true;
	}
	return Answer(false, false);
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	if (GetOwner())
	{
		SetNodeHightlight(PassiveHighlightMode);
		bIsOverlapped = false;
	}
	return Answer(false, false);
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateBeginHover(FInteractionPropagationParamaters, TriggerChannel)
{
	return Answer(false, false);
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateEndHover(FInteractionPropagationParamaters, TriggerChannel)
{
	return Answer(false, false);
}
