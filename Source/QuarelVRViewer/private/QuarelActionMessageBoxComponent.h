#pragma once

// Node action that shows a message panel when a click on its node completes.
// The panel is made once, as play begins.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"
#include "UObject/SubclassOf.h"

class UQuarelMessageBox;

UCLASS()
class UQuarelActionMessageBoxComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionMessageBoxComponent, UQuarelActionComponent)

public:
	UQuarelActionMessageBoxComponent();

	void BeginPlay() override;
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	FString MessageText;
	FString MessageTitle;
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	UQuarelMessageBox* MBoxWidget = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSubclassOf<UQuarelMessageBox> MBoxClass;
};
