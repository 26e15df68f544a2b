#pragma once

// A scene file loaded by the viewer's reader into a world of its own (with
// the viewer's game state), as the benchmarks of the viewer's load use it,
// and the world's end with a collection.

#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "UObject/UObjectGlobals.h"
#include "World/Url.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <string>

inline UWorld* LoadIntoNewWorld(const std::string& Path)
{
	UWorld* World = NewObject<UWorld>();
	World->InitializeActorsForPlay(FURL());
	AQuarelViewerGameState* GameState = World->SpawnActor<AQuarelViewerGameState>();
	World->SetGameState(GameState);
	QuarelProtobufReader Reader(FString(Path.c_str()), World, GameState);
	benchmark::DoNotOptimize(World);
	return World;
}

inline void TearDown(UWorld* World)
{
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	World->MarkPendingKill();
	CollectGarbage();
}
