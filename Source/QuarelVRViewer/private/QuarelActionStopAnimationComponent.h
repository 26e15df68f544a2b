#pragma once

// Node action that stops the scene's main timeline.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionStopAnimationComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionStopAnimationComponent, UQuarelActionComponent)

public:
	UQuarelActionStopAnimationComponent();
};
