#pragma once

// Node action that scrubs a sequence timeline while its node is dragged
// along the path the sequence moves it on.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionGrabSequenceComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionGrabSequenceComponent, UQuarelActionComponent)

public:
	UQuarelActionGrabSequenceComponent();

	// The sequence by name (attribute "GrabableSequence") and GUID
	// ("GrabableSequenceGuid").
	FString SequenceName;
	FString SequenceGuid;
	// Scale of the grab offset along the path.
	float SequenceScale = 1.0f;
};
