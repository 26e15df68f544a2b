#pragma once

// APawn: an actor a controller can possess. Possession by a player
// controller gives the pawn an input component and runs
// SetupPlayerInputComponent. Rotation and movement input is gathered for
// the controller and for movement components (AddMovementInput).

#include "GameFramework/Actor.h"

class AController;
class UPawnMovementComponent;

UCLASS()
class APawn : public AActor
{
	GENERATED_BODY(APawn, AActor)

public:
	APawn();
	explicit APawn(const FObjectInitializer& ObjectInitializer) : APawn() { (void)ObjectInitializer; }

	// Eye height above the actor's location.
	float BaseEyeHeight = 64.0f;
	bool bUseControllerRotationPitch = false;
	bool bUseControllerRotationYaw = true;
	bool bUseControllerRotationRoll = false;
	AController* Controller = nullptr;

	AController* GetController() const { return Controller; }
	template <typename T>
	T* GetController() const
	{
		return Cast<T>(GetController());
	}
	// The controller's rotation while possessed, else the actor's.
	virtual FRotator GetViewRotation() const;
	virtual FVector GetPawnViewLocation() const;
	void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	// After a player controller took the pawn: its input component and bindings.
	virtual void PawnClientRestart();
	virtual void SetupPlayerInputComponent(UInputComponent* /*PlayerInputComponent*/) {}
	virtual UInputComponent* CreatePlayerInputComponent();
	void DestroyPlayerInputComponent();
	// Turns the pawn to the controller's rotation as the bUseControllerRotation flags say.
	virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);

	// Input of the player through the controller.
	virtual void AddControllerYawInput(float Val);
	virtual void AddControllerPitchInput(float Val);
	virtual void AddControllerRollInput(float Val);
	// Movement input for this frame, taken by the movement component (ConsumeMovementInputVector).
	virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
	FVector ConsumeMovementInputVector();
	virtual UPawnMovementComponent* GetMovementComponent() const { return nullptr; }

	void Destroyed() override;

private:
	FVector ControlInputVector = FVector::ZeroVector;
	FVector LastControlInputVector = FVector::ZeroVector;
};
