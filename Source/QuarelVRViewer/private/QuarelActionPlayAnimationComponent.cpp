/*
 * Starts the scene's main animation manager when a click on the node ends; the begin and the
 * overlaps only change the highlight.
 */
#include "QuarelActionPlayAnimationComponent.h"

#include "QuarelAnimationManager.h"
#include "QuarelViewerGameState.h"

DEFINE_UCLASS(UQuarelActionPlayAnimationComponent)
DEFINE_UFUNCTION(UQuarelActionPlayAnimationComponent, OnAnimationEnd)

UQuarelActionPlayAnimationComponent::UQuarelActionPlayAnimationComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

FInteractionPropagationResponse UQuarelActionPlayAnimationComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionPlayAnimationComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	// Play restarts the range, so a click while it runs starts it over.
	AQuarelViewerGameState* State = GetViewerGameState();
	// The manager is fetched anew at each click. Without a game state or a manager nothing plays,
	// and the click only restores the passive highlight.
	if (AQuarelAnimationManager* Main = State ? State->theMainAnimationManager : nullptr)
	{
		// The full-range flag and both frame numbers are passed on as they are, with no check of
		// their order or range here.
		Main->Play(true, bFullAnimation, StartFrame, EndFrame, 1.0f);
	}
	return AnswerPassive(true, true);
}

FInteractionPropagationResponse UQuarelActionPlayAnimationComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionPlayAnimationComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
