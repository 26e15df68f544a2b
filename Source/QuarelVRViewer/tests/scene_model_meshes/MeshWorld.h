#pragma once

// A world with the viewer's game state (so the scene database and its
// base-material library exist), torn down after each test.

#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "QuarelBasicMaterial.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <gtest/gtest.h>

class MeshWorld : public ::testing::Test
{
protected:
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	AQuarelViewerGameState* GameState = MakeGameState(World);
	UQuarelData* Data = GameState->GetQuarelData();

	void TearDown() override
	{
		GameState->SetRenderState(RenderStateNormal, false);
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

	template <typename ActorType = AActor>
	ActorType* Spawn()
	{
		return World->SpawnActor<ActorType>();
	}

	// An instance of a library base material, as the scene reader makes one.
	UQuarelBasicMaterial* MakeInstance(const TCHAR* BaseName, UQuarelBasicMaterial::EQuarelMaterialType Type = UQuarelBasicMaterial::MT_Metal)
	{
		UMaterialInterface* Base = Data->GetUnrealMaterial(BaseName);
		EXPECT_NE(Base, nullptr) << BaseName;
		return UQuarelBasicMaterial::Create(Type, Base, nullptr);
	}

	// A shared material whose instance has the library base material BaseName.
	TSharedPtr<FQuarelMaterial> MakeSharedMaterial(const TCHAR* BaseName)
	{
		TSharedPtr<FQuarelMaterial> Material = MakeShared<FQuarelMaterial>();
		Material->SetBasicMaterial(MakeInstance(BaseName));
		return Material;
	}

private:
	static AQuarelViewerGameState* MakeGameState(UWorld* InWorld)
	{
		AQuarelViewerGameState* State = InWorld->SpawnActor<AQuarelViewerGameState>();
		InWorld->SetGameState(State);
		return State;
	}
};
