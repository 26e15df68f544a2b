#pragma once

// Node action that lists named scene states on an options panel; clicking
// an entry applies its state.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionSceneStateListComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionSceneStateListComponent, UQuarelActionComponent)

public:
	UQuarelActionSceneStateListComponent();

	// The names of the scene states to list.
	UPROPERTY()
	TArray<FString> scenestateindeces;
};
