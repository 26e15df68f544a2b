#include "QuarelActionSceneStateListComponent.h"

DEFINE_UCLASS(UQuarelActionSceneStateListComponent)

UQuarelActionSceneStateListComponent::UQuarelActionSceneStateListComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(5);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel2;
}
