#pragma once

// Base of every node action. A scene node holds one per trigger channel and
// hands interaction, hover and overlap calls to it; the concrete actions
// answer them. Every action is registered with the level's highlight
// manager while it is registered as a component, and gives the 3D objects
// under its node collision boxes when play begins.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Delegates/DynamicDelegate.h"
#include "QuarelInteractionTypes.h"
#include "QuarelViewerEnums.h"

class UQuarelActionComponent;
class AQuarelTransformNode;
class AQuarelViewerGameState;
class UQuarelHighlightManager;

// Broadcast by actions with a start and an end (the grab action); sender is
// the broadcasting action.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(StartActionDelegate, UQuarelActionComponent*, sender);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(EndActionDelegate, UQuarelActionComponent*, sender);

UCLASS()
class UQuarelActionComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelActionComponent, UActorComponent)

public:
	UQuarelActionComponent();

	// UActorComponent
	void OnRegister() override;
	void OnUnregister() override;
	void BeginPlay() override;
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	void SetChannel(TriggerChannel NewChannel) { Channel = NewChannel; }
	TriggerChannel GetChannel() const { return Channel; }
	void SetPassiveHighlightMode(ENodeHighlight::Type Mode) { PassiveHighlightMode = Mode; }
	void SetActiveHighlightMode(ENodeHighlight::Type Mode) { ActiveHighlightMode = Mode; }
	// Gives the owning node, and every node attached below it, the mode.
	void SetNodeHightlight(ENodeHighlight::Type Mode);

	// The node and every node below it, breadth first in child order.
	static TArray<AQuarelTransformNode*> GetSubtreeBreadthFirst(AQuarelTransformNode* Root);

	// The passive mode on the node and its subtree.
	virtual void HighlightNode();
	// Mode 0 on the node and its subtree, whatever the passive mode.
	virtual void UnHighlightNode();

	// Every concrete action answers these itself; the base answers with the
	// empty answer and never hands the call back to its node (which would
	// hand it straight back to the action).
	virtual FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params);
	virtual FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params);
	// On the action's own channel: the active (begin) or passive (end) mode
	// and a holding answer from the node; on any other channel the empty
	// answer and no change.
	virtual FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);

	// The channel on which the action answers.
	TriggerChannel Channel = TriggerChannel::Channel0;
	// Shown while the action's channel is highlighted.
	ENodeHighlight::Type PassiveHighlightMode = ENodeHighlight::None;
	// Shown while the action is hovered or in use.
	ENodeHighlight::Type ActiveHighlightMode = ENodeHighlight::None;
	UPROPERTY(BlueprintAssignable)
	::StartActionDelegate StartActionDelegate;
	UPROPERTY(BlueprintAssignable)
	::EndActionDelegate EndActionDelegate;
	// A node holding an action with this set stays movable after the load
	// (the grab action sets it).
	bool bKeepsNodeMovable = false;

protected:
	// The answer of an action that takes the call: handled, with the owning
	// node when bWithNode (and then holding).
	FInteractionPropagationResponse Answer(bool bHold, bool bWithNode);
	// The active or passive mode on the node, then that answer.
	FInteractionPropagationResponse AnswerActive(bool bHold, bool bWithNode);
	FInteractionPropagationResponse AnswerPassive(bool bHold, bool bWithNode);
	// The world's game state when it is the viewer's.
	AQuarelViewerGameState* GetViewerGameState() const;
	// The level's highlight manager, when the world's game state is the viewer's.
	UQuarelHighlightManager* GetHighlightManager() const;
	// The base's start of play, for actions whose own start of play skips
	// the collision boxes.
	void BeginPlayWithoutCollisionBoxes() { UActorComponent::BeginPlay(); }
};
