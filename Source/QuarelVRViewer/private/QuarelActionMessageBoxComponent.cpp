#include "QuarelActionMessageBoxComponent.h"

DEFINE_UCLASS(UQuarelActionMessageBoxComponent)

UQuarelActionMessageBoxComponent::UQuarelActionMessageBoxComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}
