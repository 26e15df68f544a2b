/*
 * Keeps a registry of actions and turns their highlight on by channel or off for the whole
 * registry. Both operations first cancel a pending delayed clear and then walk a snapshot of the
 * live actions; the delayed clear is a world timer that runs the ordinary clear.
 */
#include "QuarelHighlightManager.h"

#include "QuarelActionComponent.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelHighlightManager)

void UQuarelHighlightManager::RegisterAction(UQuarelActionComponent* Action)
{
	if (Action) RegisteredActions.Add(Action);
}

void UQuarelHighlightManager::UnregisterAction(UQuarelActionComponent* Action)
{
	RegisteredActions.Remove(Action);
}

TArray<UQuarelActionComponent*> UQuarelHighlightManager::GetLiveActions() const
{
	// A copy: highlighting may register or destroy actions.
	TArray<UQuarelActionComponent*> Live;
	for (const TWeakObjectPtr<UQuarelActionComponent>& Action : RegisteredActions)
	{
		// An action destroyed without unregistering resolves to null and is skipped; its entry
		// stays in the set.
		if (UQuarelActionComponent* Alive = Action.Get()) Live.Add(Alive);
	}
	return Live;
}

void UQuarelHighlightManager::HighlightActions(TriggerChannel Channel)
{
	// Otherwise a clear requested earlier could fire later and switch off the highlight set here.
	CancelPendingUnHighlight();
	for (UQuarelActionComponent* Action : GetLiveActions())
	{
		if (Action->GetChannel() == Channel) Action->HighlightNode();
	}
	bHighlightActive = true;
	HighlightedChannel = Channel;
}

void UQuarelHighlightManager::UnHighlightAllActions()
{
	CancelPendingUnHighlight();
	for (UQuarelActionComponent* Action : GetLiveActions()) Action->UnHighlightNode();
	bHighlightActive = false;
}

void UQuarelHighlightManager::RequestUnHighlightAll(float Delay)
{
	UWorld* World = GetWorld();
	if (!World) return;
	World->GetTimerManager().SetTimer(UnHighlightTimer, this, &UQuarelHighlightManager::UnHighlightAllActions, Delay, false);
}

void UQuarelHighlightManager::CancelPendingUnHighlight()
{
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(UnHighlightTimer);
}
