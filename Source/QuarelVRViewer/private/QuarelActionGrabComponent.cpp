#include "QuarelActionGrabComponent.h"

DEFINE_UCLASS(UQuarelActionGrabComponent)

UQuarelActionGrabComponent::UQuarelActionGrabComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(1);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(51);
	Channel = TriggerChannel::Channel0;
	// A grabbable node stays movable after the load.
	bKeepsNodeMovable = true;
	PrimaryComponentTick.bCanEverTick = true;
}
