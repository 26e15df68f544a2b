#pragma once

// Node action that shows a message panel when a click on its node completes.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionMessageBoxComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionMessageBoxComponent, UQuarelActionComponent)

public:
	UQuarelActionMessageBoxComponent();

	FString MessageText;
	FString MessageTitle;
};
