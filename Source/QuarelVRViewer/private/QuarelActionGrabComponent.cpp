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
	if (GetOwner() && !bIsGrabbed) SetNodeHightlight(ActiveHighlightMode);
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel)
{
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner());
	// Without a node or a sphere there is nothing to carry: answer only.
	if (!Node || !Params.InteractorComponent) return Answer(true, true);
	bIsGrabbed = true;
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
	FInteractionPropagationResponse Response = Answer(true, false);
	Response.RespondingAction = nullptr;
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner());
	if (!Node) return Response;
	Node->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	Node->SetCollisionResponse(ECC_Pawn, ECR_Block);
	EndActionDelegate.Broadcast(this);
	if (Node->ActorHasTag(TEXT("SimulatePhysics"))) SimulateSubtreePhysics();
	else if (bReturnsToAssembly) ReturnToAssembly(Node);
	HighlightNode();
	return Response;
}

void UQuarelActionGrabComponent::ReturnToAssembly(AQuarelTransformNode* Node)
{
	USceneComponent* Root = Node->GetRootComponent();
	AQuarelTransformNode* ParentNode = Node->GetParent();
	USceneComponent* Parent = ParentNode ? ParentNode->GetBaseComponent() : nullptr;
	// A dock or another listener that attached the node has placed it.
	if (!Root || !Parent || Root->GetAttachParent()) return;
	Node->AttachToComponent(Parent, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, true));
}

void UQuarelActionGrabComponent::SimulateSubtreePhysics()
{
	for (AQuarelTransformNode* Node : GetSubtreeBreadthFirst(Cast<AQuarelTransformNode>(GetOwner())))
	{
		AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node);
		if (Object && Object->boxComponent) Object->boxComponent->SetSimulatePhysics(true);
	}
}

FInteractionPropagationResponse UQuarelActionGrabComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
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
