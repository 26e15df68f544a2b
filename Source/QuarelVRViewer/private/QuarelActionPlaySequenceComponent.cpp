/*
 * Starts or stops one sequence timeline when an interaction with the node ends, and once at the
 * start of play if bStartActive is set. Both routes go through ToggleSequence, which searches the
 * game state's list afresh each time, so no pointer to a timeline is kept between clicks.
 * Beginning an interaction and the overlaps leave the timeline alone.
 */
#include "QuarelActionPlaySequenceComponent.h"

#include "QuarelAnimationManager.h"
#include "QuarelViewerGameState.h"

DEFINE_UCLASS(UQuarelActionPlaySequenceComponent)

UQuarelActionPlaySequenceComponent::UQuarelActionPlaySequenceComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

AQuarelAnimationManager* UQuarelActionPlaySequenceComponent::FindSequence(
	const TArray<AQuarelAnimationManager*>& Sequences, const FString& Guid, const FString& Name)
{
	// FString equality ignores letter case.
	if (!Guid.IsEmpty())
	{
		for (AQuarelAnimationManager* Sequence : Sequences)
		{
			if (Sequence && Sequence->sequenceGuid == Guid) return Sequence;
		}
	}
	// An empty Name is not rejected: it selects the first sequence whose timelineName is empty
	// too.
	for (AQuarelAnimationManager* Sequence : Sequences)
	{
		if (Sequence && Sequence->timelineName == Name) return Sequence;
	}
	return nullptr;
}

void UQuarelActionPlaySequenceComponent::ToggleSequence()
{
	AQuarelViewerGameState* State = GetViewerGameState();
	AQuarelAnimationManager* Sequence = State ? FindSequence(State->sequences, SequenceGUID, SequenceName) : nullptr;
	if (!Sequence) return;
	// The second argument asks Play for the full range, so both -1 bounds are replaced by the
	// timeline's first and last key frames.
	if (Sequence->IsPlaying())
		Sequence->Stop();
	else
		Sequence->Play(bLoop, true, -1, -1, 1.0f);
}

void UQuarelActionPlaySequenceComponent::BeginPlay()
{
	Super::BeginPlay();
	// Nothing retries this: a sequence missing from the list at this moment is not started.
	if (bStartActive) ToggleSequence();
}

FInteractionPropagationResponse UQuarelActionPlaySequenceComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionPlaySequenceComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	ToggleSequence();
	return AnswerPassive(true, true);
}

FInteractionPropagationResponse UQuarelActionPlaySequenceComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionPlaySequenceComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
