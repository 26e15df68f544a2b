#pragma once

// The scene node of a mesh: its root is a mesh component that draws the
// node's geometry, and a second mesh component holds the translucent
// sections while the node is highlighted (drawn into custom depth only). The
// node follows a shared material, switches its materials between the normal
// and the clipping shader variants, and carries an invisible overlap box
// when an action or physics asks for one.

#include "CoreMinimal.h"
#include "QuarelShaderType.h"
#include "QuarelTransformNode.h"

class FQuarelGeometry;
class FQuarelMaterial;
class UBoxComponent;
class UQuarelBasicMaterial;
class UQuarelMeshComponent;

UCLASS()
class AQuarel3DObjectNode : public AQuarelTransformNode
{
	GENERATED_BODY(AQuarel3DObjectNode, AQuarelTransformNode)

public:
	AQuarel3DObjectNode() = default;
	~AQuarel3DObjectNode() override;

	// AQuarelTransformNode
	// The mesh's world box merged with the children's.
	FBox GetOverallBoundingBox() override;
	// Non-zero modes draw both meshes into custom depth with the mode as
	// stencil value; raising the mode from 0 fills the translucent mesh,
	// lowering it to 0 empties it.
	void SetNodeHighlight(ENodeHighlight::Type Mode, bool bRecursive) override;
	void SetCollisionResponse(ECollisionChannel Channel, ECollisionResponse Response) override;
	// The mesh component becomes root and base component.
	void SetupBaseComponent() override;

	// Section Index of the mesh; false (nothing changed) for an invalid geometry.
	bool SetGeometry(int Index, TSharedPtr<FQuarelGeometry> Geometry, bool bEnableCollision);
	// Binds the node to a shared material (Index is not used): the node
	// leaves its previous material and a new user receives the material's
	// instance on section 0. An empty Material only unbinds.
	void SetMaterial(int Index, TSharedPtr<FQuarelMaterial> Material);
	// Puts an instance on a section. In clipping mode the node keeps its
	// private clipping instance, which follows the shared material.
	void SetBasicMaterial(int Index, UQuarelBasicMaterial* Material);
	// Switches the node's materials to a shader variant. Without the viewer's
	// game state, or without a UQuarelBasicMaterial on section 0, only the
	// type is recorded.
	void SetShaderType(EQuarelShaderType Type);
	EQuarelShaderType GetShaderType() const { return ShaderType; }
	// The node's shared material; for a node without one (unless
	// bNodeMaterialOnly), the shared material the slot's instance follows.
	TSharedPtr<FQuarelMaterial> GetMaterial(int Index, bool bNodeMaterialOnly);
	UQuarelMeshComponent* GetMeshComponent() const { return MeshComponent; }
	UQuarelMeshComponent* GetTranslucentMeshComponent() const { return TranslucentMeshComponent; }
	// Makes boxComponent, fitted to the box of section 0 (a box of size zero
	// at the origin when the node has no section 0). Call only while it is null.
	void SetupBoxCollision();

	UFUNCTION()
	void OnQuarelMeshVisibilityChanged(UQuarelMeshComponent* Component, bool bVisible);

	UPROPERTY(EditAnywhere)
	UBoxComponent* boxComponent = nullptr;

private:
	UPROPERTY()
	UQuarelMeshComponent* MeshComponent = nullptr;
	UPROPERTY()
	UQuarelMeshComponent* TranslucentMeshComponent = nullptr;
	TSharedPtr<FQuarelMaterial> QuarelMaterial;
	EQuarelShaderType ShaderType = EQuarelShaderType::Normal;
};
