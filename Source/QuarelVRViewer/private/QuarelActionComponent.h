#pragma once

// Base of every node action. A scene node holds one per trigger channel and
// hands interaction, hover and overlap calls to it; the concrete actions
// answer them.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "QuarelInteractionTypes.h"
#include "QuarelViewerEnums.h"

UCLASS()
class UQuarelActionComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelActionComponent, UActorComponent)

public:
	UQuarelActionComponent();

	void SetChannel(TriggerChannel NewChannel) { Channel = NewChannel; }
	TriggerChannel GetChannel() const { return Channel; }
	void SetPassiveHighlightMode(ENodeHighlight::Type Mode) { PassiveHighlightMode = Mode; }
	void SetActiveHighlightMode(ENodeHighlight::Type Mode) { ActiveHighlightMode = Mode; }
	// Gives the owning node, and every node attached below it, the mode.
	void SetNodeHightlight(ENodeHighlight::Type Mode);

	// Every concrete action answers these itself; the base answers with the
	// empty answer and never hands the call back to its node.
	virtual FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params);
	virtual FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params);
	virtual FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);

	// The channel on which the action answers.
	TriggerChannel Channel = TriggerChannel::Channel0;
	// Shown while the action's channel is highlighted.
	ENodeHighlight::Type PassiveHighlightMode = ENodeHighlight::None;
	// Shown while the action is hovered or in use.
	ENodeHighlight::Type ActiveHighlightMode = ENodeHighlight::None;
	// A node holding an action with this set stays movable after the load
	// (the grab action sets it).
	bool bKeepsNodeMovable = false;
};
