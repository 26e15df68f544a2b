#pragma once

// Node action that plays a sound file when a click on its node completes,
// and once at the start of play when the scene file asks for it.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

class UQuarelSoundComponent;

UCLASS()
class UQuarelActionSoundComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionSoundComponent, UQuarelActionComponent)

public:
	UQuarelActionSoundComponent();

	// Plays the sound once when the scene file asks for it.
	void BeginPlay() override;
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	// Each completed click starts a playback of its own.
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	// Stores the path and loads the file into the sound component at once.
	void SetFileName(FString fileName);
	UQuarelSoundComponent* GetSoundComponent() const { return soundcomponent; }

	FString FileName;
	bool bLoop = false;
	bool bStartActive = false;

private:
	UPROPERTY()
	UQuarelSoundComponent* soundcomponent = nullptr;
};
