#include "QuarelActionURLComponent.h"

DEFINE_UCLASS(UQuarelActionURLComponent)

UQuarelActionURLComponent::UQuarelActionURLComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}
