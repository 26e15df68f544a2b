#pragma once

// TActorIterator<T>: the living actors of a world that are T (or of a given
// class), in spawn order. It walks a snapshot taken when it is made, so
// actors may be spawned or destroyed meanwhile; actors destroyed since are
// skipped, actors spawned since are not visited.

#include "GameFramework/Actor.h"
#include "World/World.h"

template <typename T>
class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* World, TSubclassOf<T> Class = T::StaticClass()) : Class(Class.Get() ? Class.Get() : T::StaticClass())
	{
		if (World) Snapshot = World->GetActors();
		Skip();
	}

	explicit operator bool() const { return Index < Snapshot.Num(); }
	T* operator*() const { return static_cast<T*>(Snapshot[Index]); }
	T* operator->() const { return **this; }
	TActorIterator& operator++()
	{
		++Index;
		Skip();
		return *this;
	}

private:
	void Skip()
	{
		while (Index < Snapshot.Num())
		{
			AActor* Actor = Snapshot[Index];
			if (IsValid(Actor) && !Actor->IsPendingKillPending() && Actor->IsA(Class) && dynamic_cast<T*>(Actor)) return;
			++Index;
		}
	}

	UClass* Class;
	TArray<AActor*> Snapshot;
	int32 Index = 0;
};

// Every actor of the world.
using FActorIterator = TActorIterator<AActor>;
