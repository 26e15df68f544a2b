#pragma once

// Node action that opens a link when a click on its node completes.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionURLComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionURLComponent, UQuarelActionComponent)

public:
	UQuarelActionURLComponent();

	// The address to open.
	FString URL;
};
