#pragma once

// The registered tick functions of a world, in the order a frame runs them:
// actors in spawn order, each actor's own tick before its components' (in
// the order the actor came to own them). A frame visits these only, not
// every actor of the level: a large scene's nodes mostly never tick.
//
// A function joins the list when it is registered (its actor begins play,
// or its component registers with a playing actor) and leaves it when it is
// unregistered. Whether it is enabled and which group it ticks in are read
// as the frame reaches it, as before: both may change at any time, also
// from another tick of the same frame, so the list is one for all groups.

#include "UObject/WeakObjectPtr.h"
#include "World/TickFunction.h"

#include <vector>

class AActor;
class UActorComponent;
class UWorld;

class FTickLists
{
public:
	// The next actor's place in the world's list.
	uint64 NextActorOrder() { return ++LastActorOrder; }
	// The place of the actor spawned last: those after it spawned later.
	uint64 GetLastActorOrder() const { return LastActorOrder; }

	void Add(FTickFunction& Function, AActor* Actor, UActorComponent* Component);
	void Remove(FTickFunction& Function);
	// Forgets every entry (the world's teardown); the functions stay marked
	// as listed until they unregister, which then finds nothing to remove.
	void Reset();
	int32 Num() const { return static_cast<int32>(Entries.size()); }

	// Runs the ticks of one group as UWorld::Tick describes. Actors placed
	// after LastTickingActor (spawned during this frame) wait for the next
	// one; so do components registered in frame SkipRegisteredFrame.
	void RunGroup(ETickingGroup Group, float DeltaSeconds, uint64 LastTickingActor, bool bSkipRegisteredThisFrame, uint64 SkipRegisteredFrame);

private:
	struct FEntry
	{
		FTickOrder Order;
		TWeakObjectPtr<AActor> Actor;
		TWeakObjectPtr<UActorComponent> Component;
	};
	// Sorted by Order; a tick may add or remove entries while a group runs.
	std::vector<FEntry> Entries;
	// Counts changes to Entries, so a running group finds its place again.
	uint64 Version = 0;
	uint64 LastActorOrder = 0;
};

// The engine's hooks: the tick function of the actor or component was
// registered, or is about to be unregistered, in the world it belongs to.
namespace StandIn
{
void ListTickFunction(AActor& Actor);
void ListTickFunction(UActorComponent& Component);
void UnlistTickFunction(AActor& Actor);
void UnlistTickFunction(UActorComponent& Component);
// A component's new place among its owner's components (it was added to
// them): a listed tick moves to that place.
void NoteComponentOwned(UActorComponent& Component);
}
