/*
 * Checks the viewer's render state and the material table behind it, using the ViewerWorld
 * fixture, which puts a game state in the world. The state is set on an instance but read through
 * a static getter. The table is filled when play begins, so lookups come after BeginPlay.
 */
#include "Materials/MaterialInterface.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "QuarelViewerSceneManager.h"
#include "SceneWorld.h"

namespace
{
using RenderState = ViewerWorld;

TEST_F(RenderState, BeginPlayFillsTheTableWithTheXRayMaterialOnly)
{
	// Starts away from Normal, so that the check below proves BeginPlay reset the state.
	GameState->SetRenderState(RenderStateHidden, false);
	World->BeginPlay();
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateNormal);

	UMaterialInterface* XRay = FQuarelMaterial::GetRenderStateMaterial(RenderStateXRay);
	ASSERT_NE(XRay, nullptr);
	EXPECT_TRUE(XRay->GetName().Equals(TEXT("XRayMaterial")));
	EXPECT_TRUE(GameState->GetQuarelData()->GetUnrealMaterialsData().Contains(XRay));
	for (int32 State : {-1, 1, 2, 3, -2})
	{
		EXPECT_EQ(FQuarelMaterial::GetRenderStateMaterial(static_cast<EQuarelSceneRenderState>(State)), nullptr) << State;
	}
	// Counted after the lookups that found nothing, so a lookup that added an entry would show up
	// here.
	EXPECT_EQ(FQuarelMaterial::RenderStateMaterials.Num(), 3);
}

TEST_F(RenderState, GameStateKeepsTheStateItIsGiven)
{
	for (EQuarelSceneRenderState State : {RenderStateXRay, RenderStateHidden, RenderStateNormal})
	{
		GameState->SetRenderState(State, true);
		EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), State);
	}
}

TEST_F(RenderState, GameStateOwnsTheDatabaseAndTheSceneManager)
{
	UQuarelData* Data = GameState->GetQuarelData();
	ASSERT_NE(Data, nullptr);
	ASSERT_NE(GameState->GetSceneManager(), nullptr);
	EXPECT_TRUE(Data->GetName().Equals(TEXT("QuarelData")));
	EXPECT_EQ(Data->GetOuter(), GameState);
	EXPECT_TRUE(GameState->GetSceneManager()->GetName().Equals(TEXT("SceneManager")));
	// The database was made inside the game state's construction, so its library is loaded.
	EXPECT_NE(Data->GetUnrealMaterial(TEXT("Default")), nullptr);
}
}
