#include "QuarelActionDockComponent.h"

DEFINE_UCLASS(UQuarelActionDockComponent)

UQuarelActionDockComponent::UQuarelActionDockComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}
