#pragma once

// Node action that plays a sequence timeline (found by GUID, else by name),
// or stops it while it plays.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionPlaySequenceComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionPlaySequenceComponent, UQuarelActionComponent)

public:
	UQuarelActionPlaySequenceComponent();

	bool bLoop = false;
	// Toggle the sequence once when play begins.
	bool bStartActive = false;
	FString SequenceName;
	FString SequenceGUID;
};
