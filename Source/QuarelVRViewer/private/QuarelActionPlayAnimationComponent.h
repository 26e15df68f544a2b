#pragma once

// Node action that plays the scene's main timeline, looping, over its
// whole range or over a range of frames.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionPlayAnimationComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionPlayAnimationComponent, UQuarelActionComponent)

public:
	UQuarelActionPlayAnimationComponent();

	int32 StartFrame = 0;
	int32 EndFrame = 0;
	// From the timeline's first to its last key frame.
	bool bFullAnimation = false;
};
