#pragma once

// UMeshComponent: a primitive with material slots: OverrideMaterials[i] is
// the material of slot i (null: the mesh's own, or the engine's default).

#include "Components/PrimitiveComponent.h"
#include "Rendering/RHI.h"

struct FMaterialRelevance;

UCLASS(abstract)
class UMeshComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UMeshComponent, UPrimitiveComponent)

public:
	UMeshComponent() = default;
	explicit UMeshComponent(const FObjectInitializer& ObjectInitializer) : UPrimitiveComponent(ObjectInitializer) {}
	UMeshComponent(const UMeshComponent& Other) = default;

	TArray<UMaterialInterface*> OverrideMaterials;

	int32 GetNumMaterials() const override { return OverrideMaterials.Num(); }
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	// Grows the slots as needed; a negative index changes nothing.
	void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;
	// The union of the relevance of every slot's material (the default
	// surface material for empty slots).
	FMaterialRelevance GetMaterialRelevance(ERHIFeatureLevel::Type InFeatureLevel) const;
};
