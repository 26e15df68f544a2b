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

	// AActor: a state that governs only some subtrees keeps in its transform,
	// material and light tracks only what those subtrees use.
	virtual void BeginPlay() override;
	// A scene state is applied, never played.
	virtual void Tick(float DeltaSeconds) override;

	// Fills State from its message; the reader converts the render settings.
	static void construct(AQuarelSceneState* State, const QuarelProtoBuf::SceneState& Message, QuarelProtobufReader* Reader);

	// Makes the scene look as recorded: resets the governed subtrees to the
	// initial state, then applies render settings, camera, transforms,
	// materials, lights and visibility as the flags select.
	void Apply();
	// Resets, to this state's first keys, the transforms and materials used
	// inside the subtrees of Roots. Reads this state only.
	void ApplyToTheseGuidsOnly(const TArray<FString>& Roots, bool bVisibility, bool bTransforms, bool bMaterials,
		bool bOther) const;

	bool applyHiddenAttributes = false;
	bool applyTransforms = false;
	bool applyRenderingInfo = false;
	bool applyLights = false;
	bool applyMaterials = false;
	bool applyCamera = false;
	// Set by the scene reader on element 0 of the game state's list.
	bool isInitial = false;
	FString stateGuid;
	// The scene-state group the state belongs to (the list action groups by it).
	FString groupGuid;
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
