#include "QuarelActionStopAnimationComponent.h"

DEFINE_UCLASS(UQuarelActionStopAnimationComponent)

UQuarelActionStopAnimationComponent::UQuarelActionStopAnimationComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}
