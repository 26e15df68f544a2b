#pragma once

// The component through which a pawn acts on the scene. The pawn forwards
// its interaction and grab presses, its grab sphere's overlaps and the
// teleport and list mode switches; the handler turns them into propagation
// calls on scene nodes, lights the actions of the current channel, hovers
// the node under the pointer every frame, feeds in-world GUI actors and, in
// gaze mode, fires actions and teleports by dwell.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "QuarelInteractionTypes.h"
#include "QuarelViewerEnums.h"
#include "UObject/WeakObjectPtr.h"
#include "World/HitResult.h"

class AQuarelGUIActor;
class AQuarelTransformNode;
class AQuarelViewerGameState;
class IQuarelCharacterInterface;
class UPrimitiveComponent;
class UQuarelActionComponent;
class UQuarelHighlightManager;

enum class EInteractionMode : int32
{
	// The pawn presses.
	Pointer = 0,
	// Gaze: the tick fires what the view rests on.
	Free = 1
};

// What gaze interaction currently looks at, and how far a dwell has come.
struct FFreeInteractionData
{
	// Dwell progress, 0 to 1 (above 1 for a GUI actor about to be pressed).
	float Progress = 0.0f;
	// Location and normal of the last gaze hit on a scene node.
	FVector TargetLocation = FVector::ZeroVector;
	FVector TargetNormal = FVector::ZeroVector;
	TWeakObjectPtr<UQuarelActionComponent> TargetAction;
	TWeakObjectPtr<AQuarelTransformNode> TargetNode;
	bool bFreeActionEnabled = true;
	bool bFreeNavigationEnabled = true;
};

UCLASS()
class UQuarelInteractionHandler : public UActorComponent
{
	GENERATED_BODY(UQuarelInteractionHandler, UActorComponent)

public:
	UQuarelInteractionHandler();

	// UActorComponent
	void BeginPlay() override;
	// GUI, then hover, then gaze.
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	// A pawn that goes while it holds a node lets it go as the grab input's
	// release does (its hands, which carry the node, may already be gone).
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// Press of the interaction input: goes to the overlapped node's action,
	// or lights the channel's actions when no overlapped node responds.
	void BeginInteraction();
	// Release: ends the overlapped interaction, or clicks the node under the
	// pointer (begin and end back to back). The answering action, or null.
	UQuarelActionComponent* EndInteraction();
	// Channel3 in teleport mode, else Channel2 in list mode, else Channel1.
	TriggerChannel GetTriggerChannel() const;
	// Grabbing is always on Channel0.
	void BeginGrab();
	void EndGrab();
	// Bound to the grab sphere's overlap events.
	UFUNCTION()
	void BeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
		bool bFromSweep, const FHitResult& SweepResult);
	UFUNCTION()
	void EndOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);

	// The two modes exclude each other: a switch is ignored while the other is on.
	void SetTeleportationActive(bool bActive);
	bool IsTeleportationActive() const { return bTeleportationActive; }
	void SetSceneStateListActive(bool bActive);
	bool IsSceneStateListActive() const { return bSceneStateListActive; }
	bool IsInteractionActive() const { return bInteractionActive; }
	bool IsOverlapping() const { return LastOverlapped.Num() > 0; }
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() { return Grabbed; }

	void SetInteractionMode(EInteractionMode Mode) { InteractionMode = Mode; }
	FFreeInteractionData& GetFreeInteractionData() { return FreeInteractionData; }
	void EnableFreeActionInteraction(bool bEnable) { FreeInteractionData.bFreeActionEnabled = bEnable; }
	void EnableFreeNavigation(bool bEnable) { FreeInteractionData.bFreeNavigationEnabled = bEnable; }

	// Frame steps, public for the pawns and tests that drive them alone.
	// Ends the hover when the pointer left the node, begins it on a new one
	// (pointer mode, while pressed over a lit channel).
	void HoverActionsUnderCursor();
	// True when a GUI actor took the GUI trace's hit.
	bool HandleGUIInteraction();
	void UpdateFreeInteraction(float DeltaTime);

private:
	void UpdateFreeTarget();
	void ProcessFreeAction(float DeltaTime);
	void ProcessFreeNavigation(float DeltaTime);
	// The channel's hit test: channel 14 in teleport mode, else the pawn's
	// pointer trace. The scene node hit, or null.
	AQuarelTransformNode* HitTestNode(FHitResult& Hit);
	AQuarelViewerGameState* GetViewerGameState() const;
	UQuarelHighlightManager* GetHighlightManager() const;
	// Sends the pawn and its grab sphere with a begin on the channel.
	FInteractionPropagationResponse BeginOnNode(AQuarelTransformNode* Node, TriggerChannel Channel, AQuarelTransformNode* RequestNode);
	// Ends the current hover on the channel.
	void EndHover(TriggerChannel Channel);

	// Overlapped nodes whose overlap was answered, all of one responding node.
	UPROPERTY(VisibleAnywhere)
	TArray<AQuarelTransformNode*> LastOverlapped;
	UPROPERTY(VisibleAnywhere)
	TWeakObjectPtr<AQuarelTransformNode> LastOverlappedResponder;
	// Per channel: the overlapped node a begin went to (null: none).
	UPROPERTY(VisibleAnywhere)
	TMap<TriggerChannel, AQuarelTransformNode*> LastInteracted;
	// Per channel: the responding node of the last begin answer.
	UPROPERTY(VisibleAnywhere)
	TMap<TriggerChannel, AQuarelTransformNode*> Grabbed;
	TWeakObjectPtr<AQuarelTransformNode> HoveredNode;
	TWeakObjectPtr<UQuarelActionComponent> InteractionResponder;
	TriggerChannel InteractionChannel = TriggerChannel::Channel0;
	IQuarelCharacterInterface* Character = nullptr;
	bool bSceneStateListActive = false;
	bool bTeleportationActive = false;
	bool bInteractionActive = false;
	bool bHoldInteraction = false;
	bool bInteractionBegun = false;
	EInteractionMode InteractionMode = EInteractionMode::Pointer;
	FFreeInteractionData FreeInteractionData;
	AQuarelGUIActor* CurrentGUIActor = nullptr;
	bool bNoGroundNode = false;

	// Dwell state, one per handler; the actions are only compared.
	TWeakObjectPtr<UQuarelActionComponent> LastTargetAction;
	TWeakObjectPtr<UQuarelActionComponent> LastTriggeredAction;
	float ActionTimer = -1.0f;
	FVector LastPosition = FVector::ZeroVector;
	float NavTimer = -1.0f;
};
