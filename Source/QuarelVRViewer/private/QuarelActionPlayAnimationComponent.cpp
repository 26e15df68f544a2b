#include "QuarelActionPlayAnimationComponent.h"

DEFINE_UCLASS(UQuarelActionPlayAnimationComponent)

UQuarelActionPlayAnimationComponent::UQuarelActionPlayAnimationComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}
