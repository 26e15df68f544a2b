#pragma once

// The hub of one opened level: it owns the scene database and the scene
// manager and holds the global scene render state.

#include "CoreMinimal.h"
#include "GameFramework/GameState.h"
#include "QuarelRenderInfo.h"
#include "QuarelViewerEnums.h"

class AQuarelAnimationManager;
class AQuarelSceneState;
class UQuarelData;
class UQuarelViewerSceneManager;

// The global scene render state. Mesh scene proxies read it from the render
// thread: it is one plain integer.
enum EQuarelSceneRenderState : int32
{
	// Every mesh uses its own materials.
	RenderStateNormal = -1,
	// Every scene mesh is drawn with the X-ray render-state material.
	RenderStateXRay = 0,
	// No scene mesh is drawn.
	RenderStateHidden = 1
};

UCLASS()
class AQuarelViewerGameState : public AGameState
{
	GENERATED_BODY(AQuarelViewerGameState, AGameState)

public:
	// Creates the scene manager and the scene database (whose constructor
	// loads the base-material library) as part of this construction.
	AQuarelViewerGameState();

	virtual void BeginPlay() override;

	UFUNCTION(BlueprintCallable)
	UQuarelData* GetQuarelData() const { return QuarelDataInstance; }
	UQuarelViewerSceneManager* GetSceneManager() const { return SceneManagerInstance; }

	static EQuarelSceneRenderState GetRenderState() { return static_cast<EQuarelSceneRenderState>(RenderState); }
	// Stores the state. (The environment actors and the re-application of
	// the render settings follow the state once the viewer frame binds them.)
	void SetRenderState(EQuarelSceneRenderState State, bool Reapply);

	// What the scene reader found about the scene as a whole.
	FVector StartingPosition = FVector::ZeroVector;
	FVector StartingDirection = FVector(1.0f, 0.0f, 0.0f);
	float WorldScaleFactor = 1.0f;
	bool bNoGroundNode = true;
	FQuarelRenderInfo RenderInfo;
	UPROPERTY()
	AQuarelAnimationManager* theMainAnimationManager = nullptr;
	// Element 0 is the initial state.
	UPROPERTY()
	TArray<AQuarelSceneState*> scenestates;
	// Scene-state group GUID to group name.
	TMap<FString, FString> SceneStateGroups;
	UPROPERTY()
	TArray<AQuarelAnimationManager*> sequences;
	TMap<FString, AQuarelAnimationManager*> SequencesByGuid;
	bool bUseLightMapForOptimization = true;
	ENavigationMode DefaultNavigationMode = ENavigationMode::eDesktop;

	// Set by a clipping node as it begins play: the scene's 3D objects marked
	// for clipping get their clipping shader at the end of BeginPlay.
	bool bHasClipNodes = false;

private:
	static int32 RenderState;

	UPROPERTY()
	UQuarelViewerSceneManager* SceneManagerInstance = nullptr;
	UPROPERTY()
	UQuarelData* QuarelDataInstance = nullptr;
};
