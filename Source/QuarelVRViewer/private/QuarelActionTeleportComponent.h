#pragma once

// The teleport action of a VR camera node: in teleport mode, hovering the
// node highlights it and shows a picture of the view from there; a click
// moves the pawn to the node (turned to its orientation when the node has
// the attribute "ApplyOrientation") and fades the view in from black.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionTeleportComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionTeleportComponent, UQuarelActionComponent)

public:
	UQuarelActionTeleportComponent();

	// Only the engine's start of play: a marker has no 3D objects to box.
	void BeginPlay() override { BeginPlayWithoutCollisionBoxes(); }
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	// A grab sphere touching the marker does nothing.
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;

	// The pawn lands this far below the node.
	static constexpr float PawnHeight = 90.0f;

private:
	// World location of the node's root and the rotation of its Y axis
	// (pitch and yaw, no roll).
	void GetNodePose(FVector& OutLocation, FRotator& OutViewRotation) const;
	void Teleport();
	void ShowPreview();
};
