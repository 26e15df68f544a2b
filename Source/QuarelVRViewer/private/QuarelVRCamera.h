#pragma once

// The VR camera node: a scene node (with the base node's component set-up)
// that marks a camera position of the scene.

#include "CoreMinimal.h"
#include "QuarelTransformNode.h"

UCLASS()
class AQuarelVRCamera : public AQuarelTransformNode
{
	GENERATED_BODY(AQuarelVRCamera, AQuarelTransformNode)

public:
	AQuarelVRCamera() = default;

	// Gains its teleport action ("TeleportComponent", on Channel3).
	void BeginPlay() override;

	// Shows or hides the camera marker (the scene manager shows all of them
	// while teleporting). The rule that hides markers close to the pawn
	// comes with the navigation pawns.
	void Show(bool bShow);
};
