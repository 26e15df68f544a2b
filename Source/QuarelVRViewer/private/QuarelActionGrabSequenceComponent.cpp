#include "QuarelActionGrabSequenceComponent.h"

DEFINE_UCLASS(UQuarelActionGrabSequenceComponent)

UQuarelActionGrabSequenceComponent::UQuarelActionGrabSequenceComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(1);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(51);
	Channel = TriggerChannel::Channel0;
	PrimaryComponentTick.bCanEverTick = true;
}
