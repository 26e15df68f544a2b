#include "QuarelViewerGameState.h"

#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "QuarelViewerSceneManager.h"

DEFINE_UCLASS(AQuarelViewerGameState)
DEFINE_UFUNCTION(AQuarelViewerGameState, GetQuarelData)

int32 AQuarelViewerGameState::RenderState = RenderStateNormal;

AQuarelViewerGameState::AQuarelViewerGameState()
{
	SceneManagerInstance = NewObject<UQuarelViewerSceneManager>(this, TEXT("SceneManager"));
	QuarelDataInstance = NewObject<UQuarelData>(this, TEXT("QuarelData"));
}

void AQuarelViewerGameState::BeginPlay()
{
	Super::BeginPlay();
	FQuarelMaterial::InitializeRenderStateMaterials(this);
	RenderState = RenderStateNormal;
	if (bHasClipNodes) SceneManagerInstance->ApplyClipShaderToScene();
}

void AQuarelViewerGameState::SetRenderState(EQuarelSceneRenderState State, bool /*Reapply*/)
{
	RenderState = State;
}
