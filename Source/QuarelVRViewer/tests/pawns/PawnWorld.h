#pragma once

// A level in miniature for the pawn tests: the viewer's game state, a
// viewer controller possessing the pawn under test, blocking boxes for
// floors, ramps and walls, and a virtual clock.

#include "Components/BoxComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "QuarelController.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerSceneManager.h"
#include "QuarelViewerGameState.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <gtest/gtest.h>

// A blocking box, the stand-in for scene geometry under the pawn.
UCLASS()
class ABlockingBox : public AActor
{
	GENERATED_BODY(ABlockingBox, AActor)

public:
	ABlockingBox();

	UPROPERTY()
	UBoxComponent* Box = nullptr;
};

// A scene root whose bounds the test sets.
UCLASS()
class AFixedBoundsNode : public AQuarelTransformNode
{
	GENERATED_BODY(AFixedBoundsNode, AQuarelTransformNode)

public:
	FBox GetOverallBoundingBox() override { return Bounds; }
	FBox Bounds = FBox(ForceInit);
};

class PawnWorld : public ::testing::Test
{
protected:
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	AQuarelViewerGameState* GameState = MakeGameState(World);
	AQuarelController* Controller = MakeController(World);

	void SetUp() override
	{
		FEngineRecord::Get().Reset();
		World->BeginPlay();
	}

	// The scene the scene manager reports: its bounds only.
	void SetSceneBounds(const FBox& Bounds)
	{
		AFixedBoundsNode* Root = World->SpawnActor<AFixedBoundsNode>();
		Root->Bounds = Bounds;
		GameState->GetSceneManager()->SetTheScene(Root);
	}
	void TearDown() override
	{
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

	template <typename PawnType>
	PawnType* SpawnPawn(const FVector& Location = FVector::ZeroVector, bool bPossess = true)
	{
		// The controller's own pawn of the start mode makes way.
		if (APawn* Previous = Controller->GetPawn()) Previous->Destroy();
		PawnType* Pawn = World->SpawnActor<PawnType>(Location, FRotator::ZeroRotator);
		if (bPossess) Controller->Possess(Pawn);
		return Pawn;
	}

	// A box of half size Extent centred at Centre, turned by Rotation.
	ABlockingBox* AddBox(const FVector& Centre, const FVector& Extent, const FRotator& Rotation = FRotator::ZeroRotator)
	{
		ABlockingBox* Made = World->SpawnActor<ABlockingBox>(Centre, Rotation);
		Made->Box->SetBoxExtent(Extent);
		return Made;
	}

	// Runs the world for the seconds in frames of Step.
	void Advance(float Seconds, float Step = 1.0f / 60.0f)
	{
		for (float Done = 0.0f; Done + Step * 0.5f < Seconds; Done += Step) World->Tick(Step);
	}

private:
	static AQuarelViewerGameState* MakeGameState(UWorld* InWorld);
	static AQuarelController* MakeController(UWorld* InWorld);
};
