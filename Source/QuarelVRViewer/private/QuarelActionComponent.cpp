/*
 * Gives node actions their shared behaviour: finding the level's highlight manager, drawing
 * highlight modes on the owning node's subtree, and building the answers that interaction calls
 * return. Registration ties an action to the manager through the viewer's game state, and start of
 * play walks the subtree to add the missing collision boxes. Hover calls pass a channel test, then
 * set a mode and answer. The two mode fields are read at the moment of drawing, so changing one
 * shows nothing until the next highlight call.
 */
#include "QuarelActionComponent.h"

#include "Quarel3DObjectNode.h"
#include "QuarelHighlightManager.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelActionComponent)

UQuarelActionComponent::UQuarelActionComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

AQuarelViewerGameState* UQuarelActionComponent::GetViewerGameState() const
{
	UWorld* World = GetWorld();
	// The templated GetGameState yields null when the world's game state is of another class, so
	// in such a world the manager lookup gives null and registration is skipped.
	return World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
}

UQuarelHighlightManager* UQuarelActionComponent::GetHighlightManager() const
{
	AQuarelViewerGameState* State = GetViewerGameState();
	return State ? State->GetHighlightManager() : nullptr;
}

void UQuarelActionComponent::OnRegister()
{
	Super::OnRegister();
	if (UQuarelHighlightManager* Manager = GetHighlightManager()) Manager->RegisterAction(this);
}

void UQuarelActionComponent::OnUnregister()
{
	Super::OnUnregister();
	if (UQuarelHighlightManager* Manager = GetHighlightManager()) Manager->UnregisterAction(this);
}

TArray<AQuarelTransformNode*> UQuarelActionComponent::GetSubtreeBreadthFirst(AQuarelTransformNode* Root)
{
	// The array is both the work queue and the result. For a root with children A and B, where A
	// has a child C, it grows as root, A, B, C while Next moves along it.
	TArray<AQuarelTransformNode*> Queue;
	if (Root) Queue.Add(Root);
	// Num() is read again on each pass because the body appends. An index stays valid when Add
	// reallocates the array, which an iterator or a range-based loop would not.
	for (int32 Next = 0; Next < Queue.Num(); ++Next)
	{
		AQuarelTransformNode* Node = Queue[Next];
		for (int32 Child = 0; Child < Node->GetNumOfChildren(); ++Child)
		{
			// Null children are dropped here, so callers can use the entries without a null test.
			// A null Root gives an empty array.
			if (AQuarelTransformNode* ChildNode = Node->GetChildAt(Child)) Queue.Add(ChildNode);
		}
	}
	return Queue;
}

void UQuarelActionComponent::BeginPlay()
{
	Super::BeginPlay();
	// A box already made by another action of the subtree is kept.
	for (AQuarelTransformNode* Node : GetSubtreeBreadthFirst(Cast<AQuarelTransformNode>(GetOwner())))
	{
		AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node);
		// SetupBoxCollision may run only while boxComponent is null, and several actions can share
		// a subtree, so the test is needed for each object.
		if (Object && !Object->boxComponent) Object->SetupBoxCollision();
	}
}

void UQuarelActionComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
}

void UQuarelActionComponent::SetNodeHightlight(ENodeHighlight::Type Mode)
{
	if (AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner())) Node->SetNodeHighlight(Mode, true);
}

void UQuarelActionComponent::HighlightNode()
{
	SetNodeHightlight(PassiveHighlightMode);
}

void UQuarelActionComponent::UnHighlightNode()
{
	SetNodeHightlight(ENodeHighlight::None);
}

FInteractionPropagationResponse UQuarelActionComponent::Answer(bool bHold, bool bWithNode)
{
	FInteractionPropagationResponse Response;
	Response.bHandled = true;
	Response.bHold = bHold;
	// Without bWithNode the answer still counts as handled and names this action, but
	// RespondingNode is null, so a caller has to test it.
	Response.RespondingNode = bWithNode ? GetOwner() : nullptr;
	Response.RespondingAction = this;
	return Response;
}

FInteractionPropagationResponse UQuarelActionComponent::AnswerActive(bool bHold, bool bWithNode)
{
	SetNodeHightlight(ActiveHighlightMode);
	return Answer(bHold, bWithNode);
}

FInteractionPropagationResponse UQuarelActionComponent::AnswerPassive(bool bHold, bool bWithNode)
{
	SetNodeHightlight(PassiveHighlightMode);
	return Answer(bHold, bWithNode);
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateBeginHover(FInteractionPropagationParamaters, TriggerChannel HoverChannel)
{
	// The parameter is called HoverChannel so that Channel means the member here; under the
	// header's parameter name the test would compare the parameter with itself. An action on
	// Channel0 that gets a hover on Channel1 leaves the highlight alone.
	if (HoverChannel != Channel) return FInteractionPropagationResponse();
	if (AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner())) Node->SetNodeHighlight(ActiveHighlightMode, true);
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateEndHover(FInteractionPropagationParamaters, TriggerChannel HoverChannel)
{
	if (HoverChannel != Channel) return FInteractionPropagationResponse();
	// No earlier mode is remembered: the end of a hover writes the passive mode, even if the node
	// showed something else before the hover began.
	if (AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner())) Node->SetNodeHighlight(PassiveHighlightMode, true);
	return Answer(true, true);
}
