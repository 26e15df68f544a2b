#pragma once

// A playing world of its own for each test, torn down (and collected) after it.

#include "GameFramework/Actor.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <gtest/gtest.h>

class WorldTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FEngineRecord::Get().Reset();
		World = NewObject<UWorld>(GetTransientPackage());
		World->InitializeActorsForPlay(FURL());
	}
	void TearDown() override
	{
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

	void BeginPlay() { World->BeginPlay(); }

	template <typename T>
	T* Spawn(const FVector& Location = FVector::ZeroVector, FName Name = NAME_None)
	{
		FActorSpawnParameters Parameters;
		Parameters.Name = Name;
		return World->SpawnActor<T>(Location, FRotator::ZeroRotator, Parameters);
	}

	UWorld* World = nullptr;
};
