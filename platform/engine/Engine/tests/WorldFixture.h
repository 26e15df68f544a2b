/*
 * Gives each test a new world, a spawn helper, and vector and rotator comparisons whose failures
 * print both values. SetUp resets the engine record, then makes the world and initialises its
 * actors for play; play itself starts only when a test or derived fixture calls BeginPlay. World
 * is null before SetUp, so a derived SetUp must call this one first.
 */
#pragma once

// A playing world of its own for each test, torn down (and collected) after it.

#include "GameFramework/Actor.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <ostream>

inline std::ostream& operator<<(std::ostream& Out, const FVector& V)
{
	return Out << "(" << V.X << ", " << V.Y << ", " << V.Z << ")";
}

inline std::ostream& operator<<(std::ostream& Out, const FRotator& R)
{
	return Out << "(pitch " << R.Pitch << ", yaw " << R.Yaw << ", roll " << R.Roll << ")";
}

inline ::testing::AssertionResult Near(const FVector& Actual, const FVector& Expected, float Tolerance = 1.0e-3f)
{
	if (Actual.Equals(Expected, Tolerance)) return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << Actual << " is not " << Expected;
}

inline ::testing::AssertionResult Near(const FRotator& Actual, const FRotator& Expected, float Tolerance = 1.0e-3f)
{
	if (Actual.Equals(Expected, Tolerance)) return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << Actual << " is not " << Expected;
}

class WorldTest : public ::testing::Test
{
public:
	void SetUp() override
	{
		FEngineRecord::Get().Reset();
		World = NewObject<UWorld>(GetTransientPackage());
		World->InitializeActorsForPlay(FURL());
	}
	void TearDown() override
	{
		// Play ends while the world is still whole; marking it comes next, so that the collection
		// after it can free the world before the next test.
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

protected:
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
