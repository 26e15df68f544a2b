#pragma once

// Knows the scene as a whole: its root node and the eight clip-plane slots,
// and switches the scene's 3D objects to their clipping shader.

#include "CoreMinimal.h"
#include "QuarelShaderType.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"

class AQuarelClippingNode;
class AQuarelTransformNode;

UCLASS()
class UQuarelViewerSceneManager : public UObject
{
	GENERATED_BODY(UQuarelViewerSceneManager, UObject)

public:
	static constexpr int32 NumClipSlots = 8;

	UQuarelViewerSceneManager();

	void SetTheScene(AQuarelTransformNode* Root);
	// Null when unset or gone.
	AQuarelTransformNode* GetTheScene() const;

	// The node's slot: the one it holds already, else the first slot whose
	// node is gone; -1 when all eight hold live nodes.
	int32 RegisterClipNode(AQuarelClippingNode* Node);
	// Frees the node's slot; the other slots keep their numbers.
	void UnregisterClipNode(AQuarelClippingNode* Node);

	// Gives the clipping shader to every 3D object node that carries the
	// attribute "clip" and to every 3D object node below such a node.
	void ApplyClipShaderToScene();

private:
	void ApplyShaderToScene_Internal(AQuarelTransformNode* Node, EQuarelShaderType ShaderType, const FString& Key, bool bWholeSubtree);

	TWeakObjectPtr<AQuarelTransformNode> SceneRoot;
	TArray<TWeakObjectPtr<AQuarelClippingNode>> ClipNodes;
};
