// The render-state material table of FQuarelMaterial: the materials that
// replace every scene mesh's own in the global render states other than
// the normal one. Filled once when play begins, read by the mesh scene
// proxies on the render thread.

#include "Materials/MaterialInterface.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "QuarelViewerGameState.h"

namespace
{
constexpr int32 NumRenderStateMaterials = 3;
}

TArray<UMaterialInterface*> FQuarelMaterial::RenderStateMaterials;

void FQuarelMaterial::InitializeRenderStateMaterials(AQuarelViewerGameState* GameState)
{
	RenderStateMaterials.Init(nullptr, NumRenderStateMaterials);
	// Entry 0 draws the X-ray look; entries 1 (nothing drawn) and 2 stay empty.
	UMaterialInterface* XRay = LoadObject<UMaterialInterface>(GameState, TEXT("Material'/Game/Material/XRayMaterial.XRayMaterial'"));
	RenderStateMaterials[RenderStateXRay] = XRay;
	if (XRay && GameState && GameState->GetQuarelData()) GameState->GetQuarelData()->GetUnrealMaterialsData().Add(XRay);
}

UMaterialInterface* FQuarelMaterial::GetRenderStateMaterial(EQuarelSceneRenderState State)
{
	return State >= 0 && State < RenderStateMaterials.Num() ? RenderStateMaterials[State] : nullptr;
}
