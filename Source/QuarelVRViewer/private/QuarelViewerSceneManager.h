#pragma once

// Knows the scene as a whole: its root node, the eight clip-plane slots,
// the VR camera nodes and a scene-capture camera with its render target.
// Answers the scene's bounds and a node's top-level ancestor, switches the
// scene's 3D objects to their clipping shader, shows or hides the VR
// cameras, and renders the scene from any pose into a 1024 x 512 texture.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "QuarelShaderType.h"
#include "QuarelViewerGameState.h"

class AQuarelClippingNode;
class AQuarelTransformNode;
class AQuarelVRCamera;
class ASceneCapture2D;
class UTexture2D;
class UTextureRenderTarget2D;

UCLASS()
class UQuarelViewerSceneManager : public UObject
{
	GENERATED_BODY(UQuarelViewerSceneManager, UObject)

public:
	static constexpr int32 NumClipSlots = 8;
	static constexpr int32 CaptureWidth = 1024;
	static constexpr int32 CaptureHeight = 512;

	UQuarelViewerSceneManager();

	// Spawns the capture camera with its render target; from the game state's BeginPlay.
	void SetupSceneManager();

	void SetTheScene(AQuarelTransformNode* Root);
	// Null when unset or gone.
	AQuarelTransformNode* GetTheScene() const;
	// Appends the root's direct children, in the root's order.
	void ListSceneChildrens(TArray<TWeakObjectPtr<AQuarelTransformNode>>& Out) const;
	// The root's subtree bounds; the last computed box once the root is gone.
	FBox GetSceneBound();
	// The ancestor of Node that is a direct child of the root (Node itself
	// when it has no parent or its parent is the root).
	AQuarelTransformNode* GetNodeRoot(AQuarelTransformNode* Node) const;

	// The node's slot: the one it holds already, else the first slot whose
	// node is gone; -1 when all eight hold live nodes.
	int32 RegisterClipNode(AQuarelClippingNode* Node);
	// Frees the node's slot; the other slots keep their numbers.
	void UnregisterClipNode(AQuarelClippingNode* Node);
	// Gives the clipping shader to every 3D object node that carries the
	// attribute "clip" and to every 3D object node below such a node.
	void ApplyClipShaderToScene();

	void RegisterVRCamera(AQuarelVRCamera* Camera);
	void UnregisterVRCamera(AQuarelVRCamera* Camera);
	void ShowVRCameras(bool bShow);

	// One capture from View in render state State. ReapplyMode 0 re-applies
	// the render settings for the capture only, 1 for the restore only, any
	// other value for both.
	void CaputreSceneFromView(FTransform View, EQuarelSceneRenderState State, int32 ReapplyMode);
	UTextureRenderTarget2D* GetCapturedScene() const;
	// A new opaque 1024 x 512 texture of the last capture; null without a
	// render target or when it cannot be read.
	UTexture2D* CreateTextureFromCapture();

	ASceneCapture2D* GetCaptureActor() const;

private:
	void ApplyShaderToScene_Internal(AQuarelTransformNode* Node, EQuarelShaderType ShaderType, const FString& Key, bool bWholeSubtree);

	TWeakObjectPtr<AQuarelTransformNode> SceneRoot;
	TArray<TWeakObjectPtr<AQuarelClippingNode>> ClipNodes;
	TSet<TWeakObjectPtr<AQuarelVRCamera>> VRCameras;
	TWeakObjectPtr<ASceneCapture2D> CaptureActor;
	FBox SceneBound;
};
