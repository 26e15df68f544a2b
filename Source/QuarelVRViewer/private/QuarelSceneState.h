#pragma once

// A stored look of the scene: a timeline whose keys all lie at frame 0, the
// flags that say which aspects it applies, a camera, render settings, the
// nodes it governs and a thumbnail. Built by the scene reader.

#include "CoreMinimal.h"
#include "QuarelAnimationManager.h"
#include "QuarelRenderInfo.h"

namespace QuarelProtoBuf
{
class SceneState;
}

class QuarelProtobufReader;
class UTexture;

UCLASS()
class AQuarelSceneState : public AQuarelAnimationManager
{
	GENERATED_BODY(AQuarelSceneState, AQuarelAnimationManager)

public:
	AQuarelSceneState() = default;

	// Fills State from its message; the reader converts the render settings.
	static void construct(AQuarelSceneState* State, const QuarelProtoBuf::SceneState& Message, QuarelProtobufReader* Reader);

	// Applies the state to the scene. For now the render settings (when the
	// state carries them) go to the owning game state; the reset of the
	// governed subtrees, the camera move and the key frames come with the
	// timelines' playback.
	void Apply();

	bool applyHiddenAttributes = false;
	bool applyTransforms = false;
	bool applyRenderingInfo = false;
	bool applyLights = false;
	bool applyMaterials = false;
	bool applyCamera = false;
	// Set by the scene reader on element 0 of the game state's list.
	bool isInitial = false;
	FString stateGuid;
	FQuarelRenderInfo renderInfo;
	// Viewer units (always 100 per scene unit), X mirrored.
	FVector cameraPosition;
	FVector cameraDirection;
	TArray<FString> shownNodeIds;
	// Root nodes of the subtrees the state governs; empty: the whole scene.
	TArray<FString> consideredRoots;

	UPROPERTY()
	UTexture* Image = nullptr;
};
