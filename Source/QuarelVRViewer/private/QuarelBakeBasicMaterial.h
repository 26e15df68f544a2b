#pragma once

// A light-mapped copy of a material instance for one baked node: it keeps
// its light map and a light-map parent of its own while taking every other
// parameter from the instance it copies.

#include "CoreMinimal.h"
#include "QuarelBasicMaterial.h"
#include "UObject/WeakObjectPtr.h"

class AQuarel3DObjectNode;
class UTexture;

UCLASS()
class UQuarelBakeBasicMaterial : public UQuarelBasicMaterial
{
	GENERATED_BODY(UQuarelBakeBasicMaterial, UQuarelBasicMaterial)

public:
	// A copy of Source for Node (its outer), parented to the light-map base
	// material that fits Source's blend mode.
	static UQuarelBakeBasicMaterial* Create(UQuarelBasicMaterial* Source, AQuarel3DObjectNode* Node);

	// Switches between the opaque and the translucent light-map parent when
	// Source's blend mode differs from that of the instance copied so far.
	void ReloadParent(UQuarelBasicMaterial* Source);
	// Takes Source's parameters, keeping the light map.
	void CopyBasicMaterial(UQuarelBasicMaterial* Source) override;
	void SetLightMap(UTexture* Texture);

	UQuarelBasicMaterial* GetRefBasicMaterial() const { return RefBasicMaterial.Get(); }

private:
	// Both may be destroyed before this copy is, so both are held weakly.
	TWeakObjectPtr<AQuarel3DObjectNode> OwnerNode;
	UPROPERTY()
	TWeakObjectPtr<UQuarelBasicMaterial> RefBasicMaterial;
};
