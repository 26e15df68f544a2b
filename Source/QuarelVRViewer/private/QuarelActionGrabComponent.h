#pragma once

// Node action that lets the pawn's grab sphere pick its node up and put it
// down again.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionGrabComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionGrabComponent, UQuarelActionComponent)

public:
	UQuarelActionGrabComponent();

	bool bIsGrabbed = false;
	bool bIsOverlapped = false;
};
