/*
 * Gives animation tests a small world in which they can build entities under chosen GUIDs and let
 * a timeline act on them. The fixture's members create world, game state, database and timeline in
 * turn, and the helpers register what they make in that database, where it can be found by GUID.
 * TearDown ends play and collects the world's objects after each test.
 */
#pragma once

// A world with the viewer's game state, a timeline of its own, and shared
// transforms, materials, lights and nodes registered as the reader would.

#include "Components/PointLightComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelBasicMaterial.h"
#include "QuarelData.h"
#include "QuarelLight.h"
#include "QuarelLightSourceNode.h"
#include "QuarelMaterial.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <gtest/gtest.h>

class AnimationWorld : public ::testing::Test
{
protected:
	// Members are initialised in the order of declaration and each of the next three uses an
	// earlier one, so these four lines must not be reordered.
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	AQuarelViewerGameState* GameState = MakeGameState(World);
	UQuarelData* Data = GameState->GetQuarelData();
	AQuarelAnimationManager* Timeline = MakeTimeline();

	void TearDown() override
	{
		// Play ends while the actors still exist; only then is the world marked for destruction
		// and collected, so that it does not linger into the next test.
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

	AQuarelAnimationManager* MakeTimeline()
	{
		// The timeline gets its game state by hand here, so it is usable without play having
		// begun.
		AQuarelAnimationManager* Made = World->SpawnActor<AQuarelAnimationManager>();
		Made->gameState = GameState;
		return Made;
	}

	TSharedPtr<FQuarelTransform> AddTransform(const TCHAR* Guid)
	{
		TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
		Data->AddBasicEntity(Transform, EQuarelEntityType::TransformEntity, Guid);
		return Transform;
	}

	TSharedPtr<FQuarelMaterial> AddMaterial(const TCHAR* Guid, UQuarelBasicMaterial* Current)
	{
		TSharedPtr<FQuarelMaterial> Material = MakeShared<FQuarelMaterial>();
		Material->SetBasicMaterial(Current);
		Data->AddBasicEntity(Material, EQuarelEntityType::MaterialEntity, Guid);
		return Material;
	}

	// A shared light of the template's kind, placed by one light node.
	TSharedPtr<FQuarelLight> AddLight(const TCHAR* Guid, ULightComponent* Template)
	{
		TSharedPtr<FQuarelLight> Light = MakeShared<FQuarelLight>();
		Light->SetLight(Template);
		Data->AddBasicEntity(Light, EQuarelEntityType::LightEntity, Guid);
		// NodeLight reads the light's first node, so a light made without this node would give it
		// nothing to index.
		World->SpawnActor<AQuarelLightSourceNode>()->SetLight(Light);
		return Light;
	}

	// The light component of the shared light's first node.
	static ULightComponent* NodeLight(const TSharedPtr<FQuarelLight>& Light) { return Light->NodeLights.FindRef(Light->LightNodes[0]).Get(); }

	AQuarelTransformNode* AddNode(const TCHAR* Guid)
	{
		AQuarelTransformNode* Node = World->SpawnActor<AQuarelTransformNode>();
		Data->AddUObjectEntity(Node, EQuarelEntityType::TransformNode, Guid);
		return Node;
	}

	UQuarelBasicMaterial* MakeMaterial(UQuarelBasicMaterial::EQuarelMaterialType Type, const TCHAR* Parent)
	{
		// Parent names a base material in the scene database.
		return UQuarelBasicMaterial::Create(Type, Data->GetUnrealMaterial(Parent), GameState);
	}

	template <typename LightType>
	LightType* MakeLight()
	{
		return NewObject<LightType>(GameState);
	}

	static FMatrix Translation(float X, float Y = 0.0f, float Z = 0.0f) { return FTranslationMatrix(FVector(X, Y, Z)); }

	// Static and given the world as a parameter, since it runs while the fixture's members are
	// still being initialised.
	static AQuarelViewerGameState* MakeGameState(UWorld* InWorld)
	{
		AQuarelViewerGameState* State = InWorld->SpawnActor<AQuarelViewerGameState>();
		InWorld->SetGameState(State);
		return State;
	}
};

// Compares element by element with an absolute tolerance: at the default, 10.00005 matches 10 but
// 10.0002 does not.
inline bool MatrixNear(const FMatrix& A, const FMatrix& B, float Tolerance = 1.0e-4f)
{
	return A.Equals(B, Tolerance);
}
