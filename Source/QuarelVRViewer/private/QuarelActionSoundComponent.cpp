/*
 * Plays a sound through a sound component that it creates for itself, when an interaction with the
 * node ends or at the start of play if bStartActive is set. The file has to be given through
 * SetFileName before either happens, and bLoop is read at each start of playback.
 */
#include "QuarelActionSoundComponent.h"

#include "QuarelSoundComponent.h"

DEFINE_UCLASS(UQuarelActionSoundComponent)

UQuarelActionSoundComponent::UQuarelActionSoundComponent()
{
	soundcomponent = CreateDefaultSubobject<UQuarelSoundComponent>(TEXT("SoundComponent"));
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

void UQuarelActionSoundComponent::SetFileName(FString fileName)
{
	FileName = fileName;
	// Assigning the public FileName directly would change the stored path but leave the sound
	// component with its former file.
	if (soundcomponent) soundcomponent->SetFilePath(FileName);
}

void UQuarelActionSoundComponent::BeginPlay()
{
	Super::BeginPlay();
	// Uses whatever file is loaded by now; a later SetFileName does not repeat this start.
	if (bStartActive && soundcomponent) soundcomponent->Play(bLoop);
}

FInteractionPropagationResponse UQuarelActionSoundComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionSoundComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	SetNodeHightlight(PassiveHighlightMode);
	if (soundcomponent) soundcomponent->Play(bLoop);
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionSoundComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionSoundComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
