#pragma once

// A material of the scene file, shared by every mesh node that uses it: its
// current instance, the nodes bound to it and the derived instances (private
// clipping copies, light-mapped copies) that follow its parameters. Also the
// table of materials that replace every mesh's own in the global render
// states other than the normal one.

#include "CoreMinimal.h"
#include "QuarelEntity.h"
#include "QuarelShaderType.h"
#include "QuarelViewerGameState.h"

class AQuarel3DObjectNode;
class UMaterialInterface;
class UQuarelBasicMaterial;

class FQuarelMaterial : public IQuarelObject
{
public:
	FQuarelMaterial() = default;
	// Attached instances stop being attached: their reference to this expires.
	~FQuarelMaterial() override = default;

	void SetMaterialName(const FString& Name) { MaterialName = Name; }
	const FString& GetMaterialName() const { return MaterialName; }

	// Binds a node: a new user receives the current instance on section 0.
	void Add3DObjectUsingThisMaterial(AQuarel3DObjectNode* Node);
	void Remove3DObjectUsingThisMaterial(AQuarel3DObjectNode* Node);
	bool IsUsedBy(AQuarel3DObjectNode* Node) const;

	// Replaces the instance on every live user's section 0 and copies its
	// parameters into every live attached instance. The instance is this
	// material's own (never a scene state's or a timeline's key): the one it
	// replaces ends.
	void SetBasicMaterial(UQuarelBasicMaterial* Instance);
	// Null once the instance has been destroyed.
	UQuarelBasicMaterial* GetBasicMaterial() const;
	// Every live attached instance copies the current instance's parameters.
	void UpdateAttachedMaterials();
	// No check for duplicates (UQuarelBasicMaterial::AttachTo keeps one entry).
	void AttachBasicMaterial(UQuarelBasicMaterial* Instance);
	// Removes every entry of the instance, keeping the order of the rest.
	void RemovedAttachedBasicMaterial(UQuarelBasicMaterial* Instance);
	int32 GetNumAttachedMaterials() const { return AttachedMaterials.Num(); }

	// The base-material name of a shader variant: Name cut before its first
	// "_", followed by "_Clipping" for the clipping variant.
	static FString MapNewShaderToMaterial(FString Name, EQuarelShaderType Type);

	// Fills the render-state table once, when play begins.
	static void InitializeRenderStateMaterials(AQuarelViewerGameState* GameState);
	// The table entry of a state from 0 to 2, null for any other. Read on the render thread.
	static UMaterialInterface* GetRenderStateMaterial(EQuarelSceneRenderState State);

	// Indexed by the render state; filled once, then only read.
	static TArray<UMaterialInterface*> RenderStateMaterials;

private:
	// Nodes, instances and copies are engine objects that can die before this
	// shared object; all of them are held weakly and the dead ones skipped.
	TSet<TWeakObjectPtr<AQuarel3DObjectNode>> UsingNodes;
	FString MaterialName;
	TWeakObjectPtr<UQuarelBasicMaterial> BasicMaterial;
	// May hold duplicates and expired entries.
	TArray<TWeakObjectPtr<UQuarelBasicMaterial>> AttachedMaterials;
};
