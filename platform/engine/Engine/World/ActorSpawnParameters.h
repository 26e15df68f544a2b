#pragma once

// How UWorld::SpawnActor makes an actor.

#include "CoreUObject.h"

class AActor;
class APawn;

enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding
};

struct FActorSpawnParameters
{
	// NAME_None: an automatic name; a name taken in the world gets a "_N" suffix.
	FName Name;
	// The actor whose properties the new one copies; not supported here (must stay null).
	AActor* Template = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	// Collisions are not resolved here: every method spawns, where it was asked.
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	EObjectFlags ObjectFlags = RF_Transactional;
	bool bNoFail = false;
	// With bDeferConstruction the caller finishes the spawn with AActor::FinishSpawning.
	bool bDeferConstruction = false;
};
