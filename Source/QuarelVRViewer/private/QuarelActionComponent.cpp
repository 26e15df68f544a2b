#include "QuarelActionComponent.h"

#include "QuarelTransformNode.h"

DEFINE_UCLASS(UQuarelActionComponent)

UQuarelActionComponent::UQuarelActionComponent() = default;

void UQuarelActionComponent::SetNodeHightlight(ENodeHighlight::Type Mode)
{
	if (AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner())) Node->SetNodeHighlight(Mode, true);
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

FInteractionPropagationResponse UQuarelActionComponent::PropagateBeginHover(FInteractionPropagationParamaters, TriggerChannel)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionComponent::PropagateEndHover(FInteractionPropagationParamaters, TriggerChannel)
{
	return FInteractionPropagationResponse();
}
