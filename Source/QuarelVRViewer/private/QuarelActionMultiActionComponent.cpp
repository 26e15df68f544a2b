#include "QuarelActionMultiActionComponent.h"

DEFINE_UCLASS(UQuarelActionMultiActionComponent)

UQuarelActionMultiActionComponent::UQuarelActionMultiActionComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}
