#pragma once

// Shows which scene nodes can be used: keeps every live action, lights all
// actions of one trigger channel in their passive mode, clears them all, and
// can clear them after a delay. Owned by the game state, one per level.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "World/TimerManager.h"
#include "QuarelViewerEnums.h"

class UQuarelActionComponent;

UCLASS()
class UQuarelHighlightManager : public UObject
{
	GENERATED_BODY(UQuarelHighlightManager, UObject)

public:
	// A second registration of the same action adds nothing.
	void RegisterAction(UQuarelActionComponent* Action);
	void UnregisterAction(UQuarelActionComponent* Action);

	// Passive mode on every live action of the channel; other channels keep
	// their look. Cancels a pending delayed clear.
	void HighlightActions(TriggerChannel Channel);
	// Mode 0 on every live action; the highlighted channel is remembered.
	void UnHighlightAllActions();
	// Clears everything after Delay seconds; a new request replaces a
	// pending one, and highlighting or clearing cancels it.
	void RequestUnHighlightAll(float Delay);
	// (a channel is lit, the channel of the last HighlightActions).
	TPair<bool, TriggerChannel> GetHighlightState() const { return TPair<bool, TriggerChannel>(bHighlightActive, HighlightedChannel); }

	int32 GetNumRegistered() const { return RegisteredActions.Num(); }

private:
	void CancelPendingUnHighlight();
	TArray<UQuarelActionComponent*> GetLiveActions() const;

	// Weak: the registry keeps no action alive.
	TSet<TWeakObjectPtr<UQuarelActionComponent>> RegisteredActions;
	FTimerHandle UnHighlightTimer;
	bool bHighlightActive = false;
	TriggerChannel HighlightedChannel = TriggerChannel::Channel0;
};
