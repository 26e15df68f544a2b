/*
 * Applies one scene state when an interaction with the node ends; beginning one and the overlaps
 * only answer. bByIndex decides the route: the index goes to the game state, otherwise the list is
 * searched here and the state found is applied directly. If there is no game state or no match,
 * nothing is applied, yet the click is answered the same way.
 */
#include "QuarelActionSceneStateComponent.h"

#include "QuarelSceneState.h"
#include "QuarelViewerGameState.h"

DEFINE_UCLASS(UQuarelActionSceneStateComponent)

UQuarelActionSceneStateComponent::UQuarelActionSceneStateComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

AQuarelSceneState* UQuarelActionSceneStateComponent::FindSceneStateByGuidOrName(const TArray<AQuarelSceneState*>& States) const
{
	// FString equality ignores letter case.
	if (!GUID.IsEmpty() && GUID != TEXT("00000000-0000-0000-0000-000000000000"))
	{
		for (AQuarelSceneState* State : States)
		{
			if (State && State->stateGuid == GUID) return State;
		}
		// A set GUID is decisive: without a match the name is not tried, unlike in FindSequence of
		// the play-sequence action.
		return nullptr;
	}
	// Without this test an empty Name would select the first state that has an empty timelineName.
	if (Name.IsEmpty()) return nullptr;
	for (AQuarelSceneState* State : States)
	{
		if (State && State->timelineName == Name) return State;
	}
	return nullptr;
}

FInteractionPropagationResponse UQuarelActionSceneStateComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionSceneStateComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	SetNodeHightlight(PassiveHighlightMode);
	if (AQuarelViewerGameState* State = GetViewerGameState())
	{
		if (bByIndex)
			State->SetSceneState(Index);
		else if (AQuarelSceneState* Found = FindSceneStateByGuidOrName(State->scenestates))
			Found->Apply();
	}
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionSceneStateComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionSceneStateComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
