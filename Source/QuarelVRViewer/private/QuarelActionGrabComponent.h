#pragma once

// Node action that lets the pawn's grab sphere pick its node up and put it
// down again. Docks and the disassembly actor listen to its start and end
// delegates and may move the node when it is released; a node tagged
// "SimulatePhysics" falls under physics after the release.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionGrabComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionGrabComponent, UQuarelActionComponent)

public:
	UQuarelActionGrabComponent();

	// While the sphere overlaps the node: the active mode (nothing while
	// grabbed); otherwise the passive mode.
	void HighlightNode() override;
	// Hangs the node on the request's grab sphere.
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	// Lets it go where it is; listeners of the end may move it. A node
	// that none of them placed hangs on its parent node again, where it was
	// let go, unless physics takes it over: hiding or moving the assembly
	// takes it along.
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;
	// Trigger channels never highlight a grab.
	FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	// A grab cut short (the sphere that carries the node, or the hand or
	// pawn it belongs to, ended without a release) is released as the
	// release input would, at the next tick.
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	// The action itself ending while it carries the node lets the node go first.
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	bool bIsGrabbed = false;
	bool bIsOverlapped = false;
	// Off for the grabs of disassembly steps: their parts stay detached
	// when taken off, and the step's touch test relies on that.
	bool bReturnsToAssembly = true;

private:
	// The sphere that picked the node up, while it is grabbed.
	TWeakObjectPtr<USceneComponent> Carrier;

private:
	// Whether the node is no longer carried by the sphere that picked it up.
	bool IsGrabCutShort() const;
	void SimulateSubtreePhysics();
	void ReturnToAssembly(AQuarelTransformNode* Node);
};
