/*
 * Stops the game state's main animation manager when an interaction with the node ends; the other
 * interaction and overlap calls only answer through the base class.
 */
#include "QuarelActionStopAnimationComponent.h"

#include "QuarelAnimationManager.h"
#include "QuarelViewerGameState.h"

DEFINE_UCLASS(UQuarelActionStopAnimationComponent)
DEFINE_UFUNCTION(UQuarelActionStopAnimationComponent, OnAnimationEnd)

UQuarelActionStopAnimationComponent::UQuarelActionStopAnimationComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

FInteractionPropagationResponse UQuarelActionStopAnimationComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionStopAnimationComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	// The scene keeps the pose of the current frame.
	AQuarelViewerGameState* State = GetViewerGameState();
	// Without a game state or a main timeline the click is still answered. Stop also ends looping
	// and resets the speed to 1, but it does not broadcast onAnimationFinished, so listeners
	// waiting for a play to finish are not called. A later Play begins at an end of its range, not
	// at this frame.
	if (AQuarelAnimationManager* Main = State ? State->theMainAnimationManager : nullptr) Main->Stop();
	return AnswerPassive(true, true);
}

FInteractionPropagationResponse UQuarelActionStopAnimationComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionStopAnimationComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
