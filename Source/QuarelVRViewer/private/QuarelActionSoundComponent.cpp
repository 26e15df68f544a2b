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
	if (soundcomponent) soundcomponent->SetFilePath(FileName);
}
