/*
 * Moves its sub-actions onto its own node when play begins and, when a click ends, forwards that
 * end to those PickSubActions chooses. The position and step kept between clicks make the choice
 * depend on earlier ones.
 */
#include "QuarelActionMultiActionComponent.h"

#include "GameFramework/Actor.h"

DEFINE_UCLASS(UQuarelActionMultiActionComponent)

UQuarelActionMultiActionComponent::UQuarelActionMultiActionComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

void UQuarelActionMultiActionComponent::BeginPlay()
{
	Super::BeginPlay();
	AActor* Node = GetOwner();
	for (UQuarelActionComponent* Action : actions)
	{
		if (!Action) continue;
		// Renaming changes the outer and with it the owner, so the old registration is dropped
		// first and made anew on the node.
		Action->UnregisterComponent();
		if (Action->GetOwner() != Node) Action->Rename(*Action->GetName(), Node);
		Action->RegisterComponent();
	}
}

TArray<int32> UQuarelActionMultiActionComponent::PickSubActions()
{
	const int32 Count = actions.Num();
	TArray<int32> Picked;
	// The clamps and remainders below need at least one entry.
	if (Count == 0) return Picked;
	switch (triggeringMode)
	{
	case RUNALL:
		for (int32 Index = 0; Index < Count; ++Index) Picked.Add(Index);
		break;
	case SWING:
		Picked.Add(FMath::Clamp(currentIndex, 0, Count - 1));
		// One sub-action has nowhere to swing to.
		if (Count > 1)
		{
			currentIndex = FMath::Clamp(currentIndex + indexStep, 0, Count - 1);
			// The step turns as soon as the next position is an end. Three sub-actions with the
			// default start run 0, 1, 2, 1, 0, 1.
			if (currentIndex == 0 || currentIndex == Count - 1) indexStep = -indexStep;
		}
		break;
	case LOOP:
		Picked.Add(FMath::Clamp(currentIndex, 0, Count - 1));
		// Counts on from the clamped pick, so an out-of-range position corrects itself. Three
		// sub-actions run 0, 1, 2, 0.
		currentIndex = (Picked[0] + 1) % Count;
		break;
	case RAND:
		Picked.Add(FMath::Rand() % Count);
		break;
	// ZERO ends here and picks nothing.
	default:
		break;
	}
	return Picked;
}

FInteractionPropagationResponse UQuarelActionMultiActionComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionMultiActionComponent::PropagateEndInteraction(
	FInteractionPropagationParamaters Params, TriggerChannel InChannel)
{
	SetNodeHightlight(PassiveHighlightMode);
	for (int32 Index : PickSubActions())
	{
		// Their begin is never called; their answers are dropped.
		if (UQuarelActionComponent* Action = actions[Index]) Action->PropagateEndInteraction(Params, InChannel);
	}
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionMultiActionComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionMultiActionComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
