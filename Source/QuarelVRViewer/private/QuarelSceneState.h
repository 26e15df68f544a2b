#pragma once

// A stored look of the scene: a timeline whose keys all lie at frame 0, the
// flags that say which aspects it applies, a camera, render settings, the
// nodes it governs and a thumbnail. Built by the scene reader.

#include "CoreMinimal.h"
#include "QuarelAnimationManager.h"
#include "QuarelRenderInfo.h"
#include "QuarelTransform.h"

namespace QuarelProtoBuf
{
class SceneState;
}

class AQuarelTransformNode;
class FQuarelMaterial;
class UQuarelBasicMaterial;
class UQuarelData;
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
	// Whether the message's camera holds as floats; a state whose camera
	// does not applies none.
	static bool CameraFits(const QuarelProtoBuf::SceneState& Message);

	// Makes the scene look as recorded: resets the governed subtrees to the
	// initial state, then applies render settings, camera, transforms,
	// materials, lights and visibility as the flags select.
	void Apply();
	// Resets, to this state's first keys, the transforms and materials used
	// inside the subtrees of Roots. Reads this state only.
	void ApplyToTheseGuidsOnly(const TArray<FString>& Roots, bool bVisibility, bool bTransforms, bool bMaterials, bool bOther) const;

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

private:
	// The GUIDs of the shared transforms, materials and lights that the
	// nodes of the roots' subtrees use, with the root GUIDs themselves.
	TSet<FString> BuildConsideredSet(const TArray<FString>& Roots) const;
	// The nodes whose visibility the state governs, each root before its subtree.
	TArray<AQuarelTransformNode*> CollectGovernedNodes() const;
	// A transform key found once: the shared transform its GUID names, the
	// key's matrix, and each node's target: the matrix as its relative transform.
	struct FPlannedTransform
	{
		TWeakPtr<FQuarelTransform> Shared;
		FMatrix Matrix;
		FTransform Relative = FTransform::Identity;
		// The shared transform's nodes when the plan was made.
		FQuarelTransform::FNodeList Nodes;
		// For a reset: whether the state's own pass sets the same transform.
		bool bSetBySelf = false;
		// And whether no node above one of its nodes moves in the switch.
		bool bNothingAboveMoves = false;
	};
	// What a switch to this state moves, found once and kept while the
	// nodes, the registry and the keys of both states stand as they were.
	struct FSwitchPlan
	{
		const AQuarelSceneState* Initial = nullptr;
		const UQuarelData* Database = nullptr;
		uint64 Tree = ~uint64(0);
		uint64 Bindings = ~uint64(0);
		int32 Registered = -1;
		// The keys: their revisions, and the sizes of the id sets and key maps
		// (which code outside AddKeyFrame may change).
		uint64 KeyRevisions[2] = {~uint64(0), ~uint64(0)};
		int32 KeyCounts[5] = {-1, -1, -1, -1, -1};
		// The initial state's transforms inside the considered subtrees, in its set order.
		TArray<FPlannedTransform> Reset;
		// This state's transforms, in its set order.
		TArray<FPlannedTransform> Own;
		// The considered set of this state's roots, for the materials' reset.
		TSet<FString> Considered;
	};
	// What a switch knows, before its reset, of the parts of the world that
	// answer overlaps and could see a part pass through the reset placement.
	struct FUnseenReset;
	const FSwitchPlan& CurrentPlan(const AQuarelSceneState* Initial);
	static FPlannedTransform PlanTransform(const TSharedPtr<FQuarelTransform>& Shared, const FMatrix& Matrix);
	// Moves the planned transform's nodes to their target.
	static void MovePlanned(const FPlannedTransform& Planned, bool bResetMobility);
	// The reset's transforms; those this state sets itself are left where
	// they are when nothing can see them pass through the initial state.
	void ResetPlannedTransforms(const FSwitchPlan& Planned, bool bMayLeaveUnseen) const;
	// Each object of Ids takes its first key, whatever its frame.
	// The first keys of the tracks of Ids, or of those also in Only when it is given.
	void ApplyFirstTransforms(const TSet<FString>& Ids, bool bResetMobility, const TSet<FString>* Only = nullptr) const;
	void ResetTheseGuids(const TArray<FString>& Roots, bool bTransforms, bool bMaterials) const;
	// Whether nothing but overlaps can see where the governed parts stand
	// between the reset and this state's own transforms: nothing else runs
	// between them.
	bool ResetPlacementUnseen() const;
	// Whether no part that follows Shared could show the placement Reset
	// would give it (an overlap to end or begin, a capture).
	bool ResetTransformUnseen(const FPlannedTransform& Planned, const FUnseenReset& Unseen) const;
	void ApplyFirstMaterials(const TSet<FString>& Ids, const TSet<FString>* Only = nullptr) const;
	void ShowKeyMaterial(FQuarelMaterial& Shared, UQuarelBasicMaterial* Key) const;
	void ApplyVisibility() const;
	void ApplyCamera();

	FSwitchPlan Plan;
};
