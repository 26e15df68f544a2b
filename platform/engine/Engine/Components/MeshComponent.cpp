/*
 * Keeps the per-slot material overrides of a mesh and merges their relevance for the renderer.
 * GetMaterial reports a destroyed material as null, so GetMaterialRelevance treats such a slot
 * like an empty one.
 */
#include "Components/MeshComponent.h"

#include "Materials/Material.h"
#include "Materials/MaterialInterface.h"

DEFINE_UCLASS(UMeshComponent)

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
	if (!OverrideMaterials.IsValidIndex(ElementIndex)) return nullptr;
	UMaterialInterface* Material = OverrideMaterials[ElementIndex];
	return IsValid(Material) ? Material : nullptr;
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	if (ElementIndex < 0) return;
	// Setting slot 3 when there are two slots grows the array to four and leaves slot 2 null.
	if (ElementIndex >= OverrideMaterials.Num()) OverrideMaterials.SetNum(ElementIndex + 1);
	if (OverrideMaterials[ElementIndex] == Material) return;
	OverrideMaterials[ElementIndex] = Material;
	MarkRenderStateDirty();
}

FMaterialRelevance UMeshComponent::GetMaterialRelevance(ERHIFeatureLevel::Type InFeatureLevel) const
{
	FMaterialRelevance Result;
	for (int32 I = 0; I < GetNumMaterials(); ++I)
	{
		const UMaterialInterface* Material = GetMaterial(I);
		if (!Material) Material = UMaterial::GetDefaultMaterial(MD_Surface);
		if (Material) Result |= Material->GetRelevance_Concurrent(InFeatureLevel);
	}
	return Result;
}
