#pragma once

// Node action that opens a web link when a click on its node completes.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionURLComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionURLComponent, UQuarelActionComponent)

public:
	UQuarelActionURLComponent();

	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	// Only an http or https address (any letter case) with a host and
	// without blanks or control characters is handed to the platform: a
	// scene file must not make the viewer open local files or scripts.
	static bool IsLaunchableURL(const FString& Address);

	// The address to open.
	FString URL;
};
