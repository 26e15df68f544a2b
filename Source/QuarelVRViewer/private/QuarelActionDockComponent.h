#pragma once

// A dock on a scene node: the nodes that can be put onto it, each with its
// pose relative to the dock node. While a dockable node is carried the dock
// shows mode 5; while the carried node touches one of the dock's boxes it
// shows 55 and a release snaps the node into its pose and attaches it. Not
// a node action: it has no channel and answers no propagation.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "QuarelViewerEnums.h"
#include "World/HitResult.h"

class AQuarelTransformNode;
class UPrimitiveComponent;
class UQuarelActionComponent;

UCLASS()
class UQuarelActionDockComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelActionDockComponent, UActorComponent)

public:
	UQuarelActionDockComponent();

	// Resolves the targets, registers them with the docking manager and
	// listens to the overlaps of the boxes of the dock's subtree.
	void BeginPlay() override;
	// Drops the dock's registrations, which would outlive the level.
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	UFUNCTION()
	void OnSubmeshStartOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
		bool bFromSweep, const FHitResult& SweepResult);
	UFUNCTION()
	void OnSubmeshEndOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);
	// A dockable node was picked up (from the docking manager).
	void OnDockableNodeGrabStart(AQuarelTransformNode* Node);
	UFUNCTION()
	void OnEndGrabWithoutAttachment(UQuarelActionComponent* sender);
	UFUNCTION()
	void OnEndGrabWithAttachment(UQuarelActionComponent* sender);

	bool bIsAttaching = false;
	// Dockable node GUID (any letter case) to its pose relative to the dock
	// node, in the viewer's row-vector frame; filled by the scene reader.
	TMap<FString, FMatrix> DockingTargets;
	// The targets resolved to node actors when play begins.
	TMap<AQuarelTransformNode*, FMatrix> DockableNodes;
	bool bIsArmed = false;

private:
	AQuarelTransformNode* GetDockNode() const;
	// The action on the channel of the node the pawn holds there, when that
	// node is one of the dock's.
	UQuarelActionComponent* GetHeldDockableAction(TriggerChannel Channel) const;
	void HighlightDock(int32 Mode) const;
};
