/*
 * Builds light-mapped copies of material instances and keeps them in step with their source.
 * Creation picks the light-map parent through the owner node's game state, then copies the
 * source's values. A later copy from another source goes through the parent check first, and the
 * light map is carried across each copy.
 */
#include "QuarelBakeBasicMaterial.h"

#include "Materials/MaterialParameterNames.h"
#include "World/World.h"
#include "Quarel3DObjectNode.h"
#include "QuarelData.h"
#include "QuarelViewerGameState.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UQuarelBakeBasicMaterial)

namespace
{
const FName LightMapParameter(MaterialParameterNames::LightMap);

// Null as soon as one link from node to scene data is absent, so a copy made without a node gets
// no parent.
UMaterialInterface* FindLibraryMaterial(AQuarel3DObjectNode* Node, const TCHAR* Name)
{
	UWorld* World = Node ? Node->GetWorld() : nullptr;
	AQuarelViewerGameState* GameState = World ? Cast<AQuarelViewerGameState>(World->GetGameState()) : nullptr;
	UQuarelData* Data = GameState ? GameState->GetQuarelData() : nullptr;
	return Data ? Data->GetUnrealMaterial(Name) : nullptr;
}
}

UQuarelBakeBasicMaterial* UQuarelBakeBasicMaterial::Create(UQuarelBasicMaterial* Source, AQuarel3DObjectNode* Node)
{
	UQuarelBakeBasicMaterial* Instance = NewObject<UQuarelBakeBasicMaterial>(Node ? static_cast<UObject*>(Node) : GetTransientPackage());
	Instance->MaterialType = MT_LightMapped;
	Instance->OwnerNode = Node;
	// Needs OwnerNode set already, since the library is reached through it.
	Instance->ReloadParent(Source);
	Instance->CopyBasicMaterial(Source);
	return Instance;
}

void UQuarelBakeBasicMaterial::ReloadParent(UQuarelBasicMaterial* Source)
{
	if (!Source) return;
	UQuarelBasicMaterial* Current = RefBasicMaterial.Get();
	// A first call, or a former source that was destroyed, leaves Current null and forces the
	// lookup.
	if (!Current || Current->GetBlendMode() != Source->GetBlendMode())
	{
		// A library without the light-map parent leaves the copy without a parent.
		const bool bTranslucent = Source->GetBlendMode() == BLEND_Translucent;
		SetMaterialParent(FindLibraryMaterial(OwnerNode.Get(), bTranslucent ? TEXT("LightMapMaterialTranslucent") : TEXT("LightMapMaterial")));
	}
	RefBasicMaterial = Source;
}

void UQuarelBakeBasicMaterial::CopyBasicMaterial(UQuarelBasicMaterial* Source)
{
	if (!Source || Source == this) return;
	if (Source != RefBasicMaterial.Get()) ReloadParent(Source);
	// The base copy clears every parameter, so the light map is read before it and written back
	// after.
	UTexture* LightMap = nullptr;
	GetTextureParameterValue(LightMapParameter, LightMap);
	Super::CopyBasicMaterial(Source);
	SetTextureParameterValue(LightMapParameter, LightMap);
}

void UQuarelBakeBasicMaterial::SetLightMap(UTexture* Texture)
{
	SetTextureParameterValue(LightMapParameter, Texture);
}
