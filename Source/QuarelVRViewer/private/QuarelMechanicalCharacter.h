#pragma once

// The inspection pawn of the mechanical modes (also AR mechanical): its
// camera orbits a centre (the scene's, later a focused node's) under drags
// and zooms toward it with the wheel or a pinch. A click runs the clicked
// node's interaction; a double click flies to the clicked node, and again
// on the same node to its top-level node.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "QuarelCharacterInterface.h"
#include "UObject/WeakObjectPtr.h"

class UCameraComponent;
class UFloatingPawnMovement;
class UQuarelInputHandler;
class UQuarelInteractionHandler;

UCLASS(config = Game)
class AQuarelMechanicalCharacter : public APawn, public IQuarelCharacterInterface
{
	GENERATED_BODY(AQuarelMechanicalCharacter, APawn)

public:
	AQuarelMechanicalCharacter();

	bool GetHitTarget(FHitResult& Hit) override;
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override;
	USphereComponent* GetGrabSphere() override { return nullptr; }
	UFUNCTION(BlueprintCallable)
	void GetView(FVector& OutLocation, FRotator& OutRotation) override;
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override;

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	UPawnMovementComponent* GetMovementComponent() const override;

	// The input handler's click callback.
	UFUNCTION()
	void OnClick(int32 InputIndex);
	void OnMouseWheel(float Value);
	void OnToggleListPressed();
	void OnToggleListReleased();
	void OnToggleMenu();
	// Switches the scene-state list picking of the pawn's interaction.
	void ToggleListPicking();

	void UpdateNavigation(float DeltaSeconds);
	// Orbits OrbitCenter by the step (radians); ends a focus flight.
	void SetOrbit(FRotator Step);
	void PerfromInteraction();
	void FocusToHitTarget();
	void FollowMechTarget(float DeltaSeconds);
	// The part of a pitch step (radians) that keeps the camera within
	// MaxPitchDegrees of the horizon.
	float PitchStepWithinLimit(float PitchStep) const;

	UCameraComponent* GetCamera() const { return MechanicalCamera; }
	UQuarelInputHandler* GetInputHandler() const { return InputHandler; }
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }
	FVector GetOrbitCenter() const { return OrbitCenter; }
	float GetPendingZoom() const { return PendingZoom; }
	FRotator GetPendingRotation() const { return PendingRotation; }
	bool IsFollowingTarget() const { return bFollowTarget; }
	float GetFocusDistance() const { return FocusDistance; }
	AQuarelTransformNode* GetFocusedNode() const;

	float GetMinOrbitDistance() const { return MinOrbitDistance; }

	// Zoom steps that would leave this distance from the origin are dropped.
	static constexpr float MaxDistanceFromOrigin = 1069000.0f;
	// The closest the camera comes to OrbitCenter, as a fraction of the
	// scene's diagonal; at the centre itself no zoom could lead out again.
	static constexpr float MinOrbitDistanceFraction = 0.01f;
	// The minimum distance of a scene without extent (a millimetre).
	static constexpr float MinOrbitDistanceFloor = 0.1f;
	// How far the camera looks up or down at most: at straight up or down
	// the turn about the camera's right axis would roll it over.
	static constexpr float MaxPitchDegrees = 89.0f;

protected:
	UPROPERTY(VisibleAnywhere)
	UQuarelInteractionHandler* InteractionHandler = nullptr;

private:
	// Where a zoom step of fraction Zoom takes the root, never closer to
	// OrbitCenter than MinOrbitDistance unless it already was.
	FVector ZoomedLocation(float Zoom) const;

	UPROPERTY()
	UFloatingPawnMovement* MovementComponent = nullptr;
	UPROPERTY()
	UCameraComponent* MechanicalCamera = nullptr;
	UPROPERTY()
	UQuarelInputHandler* InputHandler = nullptr;

	FVector OrbitCenter = FVector::ZeroVector;
	FRotator PendingRotation = FRotator::ZeroRotator;
	float RotationSpeed = 0.25f;
	float ZoomSpeed = 0.1f;
	float PendingZoom = 0.0f;
	float MinOrbitDistance = MinOrbitDistanceFloor;
	float LastPinchDistance = 0.0f;
	bool bFollowTarget = false;
	float FocusDistance = 0.0f;
	// Reads as none once the node is destroyed.
	TWeakObjectPtr<AQuarelTransformNode> FocusedNode;
};
