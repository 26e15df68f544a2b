/*
 * Keeps a world's registered tick functions in one sorted list and runs them by group, while the
 * ticks themselves may change that list. The StandIn hooks settle a function's place and pass it
 * to Add, which notes that place in ListedAt; Remove searches by ListedAt because Order may have
 * changed since. RunGroup walks by index and compares Version around each tick to learn whether
 * its index still holds. Entries keep weak pointers, so those whose actor or component is gone are
 * passed over.
 */
#include "World/TickLists.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Places among an actor's components, for the whole process: only their
// order within one actor matters.
uint64 NextComponentOrder()
{
	static uint64 Last = 0;
	// Counting starts at 1, because place 0 belongs to the actor's own tick.
	return ++Last;
}

FTickLists* ListsOf(const UObject& Object)
{
	UWorld* World = Object.GetWorld();
	return World ? &World->GetTickLists() : nullptr;
}

bool IsRegisteredInGroup(const UActorComponent* Component, ETickingGroup Group)
{
	return IsValid(Component) && Component->IsRegistered() && Component->PrimaryComponentTick.TickGroup == Group;
}
}

void FTickLists::Add(FTickFunction& Function, AActor* Actor, UActorComponent* Component)
{
	// Dropping the old entry first turns a second Add into a move and keeps the function from
	// being listed twice here.
	Remove(Function);
	const FTickOrder Order = Function.Order;
	const auto At =
		std::lower_bound(Entries.begin(), Entries.end(), Order, [](const FEntry& Entry, const FTickOrder& Key) { return Entry.Order < Key; });
	Entries.insert(At, FEntry{Order, Actor, Component});
	Function.ListedAt = Order;
	Function.bListed = true;
	++Version;
}

void FTickLists::Remove(FTickFunction& Function)
{
	if (!Function.bListed) return;
	Function.bListed = false;
	const auto At = std::lower_bound(
		Entries.begin(), Entries.end(), Function.ListedAt, [](const FEntry& Entry, const FTickOrder& Key) { return Entry.Order < Key; });
	if (At == Entries.end() || !(At->Order == Function.ListedAt)) return;
	Entries.erase(At);
	++Version;
}

void FTickLists::Reset()
{
	Entries.clear();
	++Version;
}

void FTickLists::RunGroup(ETickingGroup Group, float DeltaSeconds, uint64 LastTickingActor, bool bSkipRegisteredThisFrame, uint64 SkipRegisteredFrame)
{
	// Per actor as before: whether it takes part at all (checked when the
	// frame reaches it), and whether its components do (checked after its
	// own tick, which may destroy it).
	uint64 CurrentActor = 0;
	bool bAtAnActor = false;
	bool bActorTakesPart = false;
	bool bComponentsChecked = false;
	bool bComponentsTakePart = false;
	size_t Index = 0;
	while (Index < Entries.size())
	{
		// A copy, not a reference: a tick may insert or erase entries and so move the vector's
		// storage.
		const FEntry Entry = Entries[Index];
		const uint64 SeenVersion = Version;
		// The list is sorted by actor first, so every entry from here on is past the limit too.
		if (Entry.Order.Actor > LastTickingActor) break;
		AActor* Actor = Entry.Actor.Get();
		if (!bAtAnActor || Entry.Order.Actor != CurrentActor)
		{
			bAtAnActor = true;
			CurrentActor = Entry.Order.Actor;
			bActorTakesPart = IsValid(Actor) && !Actor->IsPendingKillPending() && Actor->HasActorBegunPlay();
			bComponentsChecked = false;
		}
		float Delta = 0.0f;
		// An explicitly null component marks the actor's own tick. A component that has since been
		// destroyed is not explicitly null, so its entry is not mistaken for one.
		if (!Entry.Component.IsExplicitlyNull())
		{
			if (!bComponentsChecked)
			{
				bComponentsChecked = true;
				bComponentsTakePart = bActorTakesPart && IsValid(Actor) && !Actor->IsPendingKillPending();
			}
			// ConsumeFrame stands last in the condition below because it advances the interval
			// clock, which must not happen while another group runs.
			UActorComponent* Component = Entry.Component.Get();
			// Components registered during this frame start ticking with the next one.
			if (bComponentsTakePart && IsRegisteredInGroup(Component, Group) &&
				!(bSkipRegisteredThisFrame && Component->GetRegisteredFrame() == SkipRegisteredFrame) &&
				Component->PrimaryComponentTick.ConsumeFrame(DeltaSeconds, Delta))
			{
				Component->TickComponent(Delta, LEVELTICK_All, &Component->PrimaryComponentTick);
			}
		}
		else if (bActorTakesPart && Actor->PrimaryActorTick.TickGroup == Group && Actor->PrimaryActorTick.ConsumeFrame(DeltaSeconds, Delta))
		{
			Actor->TickActor(Delta, LEVELTICK_All, Actor->PrimaryActorTick);
		}
		// Stepping the index is right only while the list is unchanged. With places (1,0), (1,5)
		// and (2,0), a tick at (1,0) that unlists itself moves (1,5) to index 0; stepping to 1
		// would skip it, while the search by order finds it.
		if (Version == SeenVersion)
		{
			++Index;
			continue;
		}
		// The tick changed the list: go on after this entry's place.
		Index = static_cast<size_t>(std::upper_bound(Entries.begin(), Entries.end(), Entry.Order, [](const FTickOrder& Key, const FEntry& Other) {
			return Key < Other.Order;
		}) - Entries.begin());
	}
}

namespace StandIn
{
void ListTickFunction(AActor& Actor)
{
	FTickFunction& Function = Actor.PrimaryActorTick;
	if (!Function.IsTickFunctionRegistered() || (Function.bListed && Function.ListedAt == Function.Order)) return;
	if (FTickLists* Lists = ListsOf(Actor)) Lists->Add(Function, &Actor, nullptr);
}

void ListTickFunction(UActorComponent& Component)
{
	FTickFunction& Function = Component.PrimaryComponentTick;
	AActor* Owner = Component.GetOwner();
	if (!Function.IsTickFunctionRegistered() || !Owner) return;
	// Read from the owner at each listing, so the owner must have its own place before its
	// components are listed.
	Function.Order.Actor = Owner->PrimaryActorTick.Order.Actor;
	// Never the place of the actor's own tick.
	if (Function.Order.Component == 0) Function.Order.Component = NextComponentOrder();
	if (Function.bListed && Function.ListedAt == Function.Order) return;
	if (FTickLists* Lists = ListsOf(Component)) Lists->Add(Function, Owner, &Component);
}

void UnlistTickFunction(AActor& Actor)
{
	if (!Actor.PrimaryActorTick.bListed) return;
	if (FTickLists* Lists = ListsOf(Actor)) Lists->Remove(Actor.PrimaryActorTick);
	// Cleared even when there is no world to remove from; a mark left behind would make a later
	// listing at the same place return early.
	Actor.PrimaryActorTick.bListed = false;
}

void UnlistTickFunction(UActorComponent& Component)
{
	if (!Component.PrimaryComponentTick.bListed) return;
	if (FTickLists* Lists = ListsOf(Component)) Lists->Remove(Component.PrimaryComponentTick);
	Component.PrimaryComponentTick.bListed = false;
}

void NoteComponentOwned(UActorComponent& Component)
{
	// The new place is higher than any handed out before, so the component goes behind its owner's
	// others. ListedAt still holds the old place, which is how the listing below notices that the
	// entry has to move.
	Component.PrimaryComponentTick.Order.Component = NextComponentOrder();
	if (Component.PrimaryComponentTick.bListed) ListTickFunction(Component);
}
}
