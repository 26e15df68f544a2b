#pragma once

// The pawn of 360 degree viewing: stands at one point and only looks
// around. Drags turn the view against the pointer, the wheel or a pinch
// narrows and widens the field of view (25..90), and a double click
// switches the head-mounted display's stereo view on and off; while the
// display is on only the head turns the view.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "QuarelCharacterInterface.h"

class UCameraComponent;
class UFloatingPawnMovement;
class UQuarelInputHandler;

UCLASS(config = Game)
class AQuarel360Character : public APawn, public IQuarelCharacterInterface
{
	GENERATED_BODY(AQuarel360Character, APawn)

public:
	AQuarel360Character();

	// Never hits: the record stays as passed.
	bool GetHitTarget(FHitResult& /*Hit*/) override { return false; }
	bool GetHitTargetByChannel(FHitResult& /*Hit*/, ECollisionChannel /*Channel*/) override { return false; }
	USphereComponent* GetGrabSphere() override { return nullptr; }
	UFUNCTION(BlueprintCallable)
	void GetView(FVector& OutLocation, FRotator& OutRotation) override;
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override;

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	UPawnMovementComponent* GetMovementComponent() const override;

	UFUNCTION()
	void OnClick(int32 InputIndex);
	void OnMouseWheel(float Value);
	void UpdateNavigation(float DeltaSeconds);
	// Turns the camera by the step (radians).
	void SetView(FRotator Step);

	UCameraComponent* GetCamera() const { return Pawn360Camera; }
	UQuarelInputHandler* GetInputHandler() const { return InputHandler; }
	float GetPendingZoom() const { return PendingZoom; }

	static constexpr float MinFieldOfView = 25.0f;
	static constexpr float MaxFieldOfView = 90.0f;

private:
	UPROPERTY()
	UFloatingPawnMovement* MovementComponent = nullptr;
	UPROPERTY()
	UCameraComponent* Pawn360Camera = nullptr;
	UPROPERTY()
	UQuarelInputHandler* InputHandler = nullptr;
	float RotationSpeed = 0.1f;
	FRotator PendingRotation = FRotator::ZeroRotator;
	float ZoomSpeed = 10.0f;
	float PendingZoom = 0.0f;
	float LastPinchDistance = 0.0f;
};
