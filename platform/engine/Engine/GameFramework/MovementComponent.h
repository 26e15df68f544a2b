#pragma once

// Movement components: they move one scene component of their actor (the
// updated component, the root by default) every tick.
// - UMovementComponent: the updated component and a velocity.
// - UPawnMovementComponent: takes the owning pawn's movement input.
// - UFloatingPawnMovement: flies along the input with acceleration and
//   deceleration, no gravity, no collision.

#include "Components/ActorComponent.h"

class APawn;
class USceneComponent;

UCLASS()
class UMovementComponent : public UActorComponent
{
	GENERATED_BODY(UMovementComponent, UActorComponent)

public:
	UMovementComponent();
	explicit UMovementComponent(const FObjectInitializer& ObjectInitializer) : UMovementComponent() { (void)ObjectInitializer; }

	USceneComponent* UpdatedComponent = nullptr;
	FVector Velocity = FVector::ZeroVector;

	// Defaults the updated component to the owner's root.
	void OnRegister() override;
	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
	virtual void StopMovementImmediately() { Velocity = FVector::ZeroVector; }
	virtual float GetMaxSpeed() const { return 0.0f; }
};

UCLASS()
class UPawnMovementComponent : public UMovementComponent
{
	GENERATED_BODY(UPawnMovementComponent, UMovementComponent)

public:
	UPawnMovementComponent() = default;
	explicit UPawnMovementComponent(const FObjectInitializer& ObjectInitializer) : UMovementComponent(ObjectInitializer) {}

	APawn* GetPawnOwner() const;
	// The pawn's movement input of this frame, cleared on the pawn.
	FVector ConsumeInputVector();
	virtual bool IsFalling() const { return false; }
	virtual bool IsMovingOnGround() const { return false; }
	virtual bool IsFlying() const { return false; }
};

UCLASS()
class UFloatingPawnMovement : public UPawnMovementComponent
{
	GENERATED_BODY(UFloatingPawnMovement, UPawnMovementComponent)

public:
	UFloatingPawnMovement() = default;
	explicit UFloatingPawnMovement(const FObjectInitializer& ObjectInitializer) : UPawnMovementComponent(ObjectInitializer) {}

	float MaxSpeed = 1200.0f;
	float Acceleration = 4000.0f;
	float Deceleration = 8000.0f;

	float GetMaxSpeed() const override { return MaxSpeed; }
	bool IsFlying() const override { return true; }
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
};
