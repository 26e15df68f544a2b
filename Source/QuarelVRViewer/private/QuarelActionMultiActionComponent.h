#pragma once

// Node action that owns sub-actions and runs all of them, or one picked by
// its triggering mode, when a click on its node completes.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionMultiActionComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionMultiActionComponent, UQuarelActionComponent)

public:
	UQuarelActionMultiActionComponent();

	// The scene file's trigger modes.
	enum TriggeringMode : int32
	{
		ZERO = 0,
		RUNALL = 1,
		SWING = 2,
		LOOP = 3,
		RAND = 4
	};

	void SetTriggeringMode(TriggeringMode Mode) { triggeringMode = Mode; }

	// In file order; a record that made no action keeps its place as null.
	UPROPERTY()
	TArray<UQuarelActionComponent*> actions;
	int32 currentIndex = 0;
	int32 indexStep = 1;
	TriggeringMode triggeringMode = ZERO;
};
