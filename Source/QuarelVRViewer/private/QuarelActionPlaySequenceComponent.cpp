#include "QuarelActionPlaySequenceComponent.h"

DEFINE_UCLASS(UQuarelActionPlaySequenceComponent)

UQuarelActionPlaySequenceComponent::UQuarelActionPlaySequenceComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}
