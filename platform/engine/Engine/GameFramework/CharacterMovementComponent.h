#pragma once

// UCharacterMovementComponent: walks an ACharacter's capsule over blocking
// collision, lets it fall under gravity, or flies it. Movement input is
// taken at full speed at once (no acceleration ramp). Each move traces
// along its way from the capsule's centre: blocking surfaces steeper than
// the walkable limit stop it a radius short; a walkable floor under the
// centre (within half-height + MaxStepHeight) carries it, else it falls.
// Traces use the capsule's object type as channel and ignore the owner.

#include "GameFramework/MovementComponent.h"
#include "World/HitResult.h"

class ACharacter;

enum EMovementMode : uint8
{
	MOVE_None = 0,
	MOVE_Walking = 1,
	MOVE_NavWalking = 2,
	MOVE_Falling = 3,
	MOVE_Swimming = 4,
	MOVE_Flying = 5,
	MOVE_Custom = 6,
	MOVE_MAX
};

struct FFindFloorResult
{
	bool bBlockingHit = false;
	bool bWalkableFloor = false;
	float FloorDist = 0.0f;
	FHitResult HitResult;

	bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
	void Clear() { *this = FFindFloorResult(); }
};

UCLASS()
class UCharacterMovementComponent : public UPawnMovementComponent
{
	GENERATED_BODY(UCharacterMovementComponent, UPawnMovementComponent)

public:
	UCharacterMovementComponent() = default;
	explicit UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer) : UPawnMovementComponent(ObjectInitializer) {}

	// The engine's default world gravity.
	static constexpr float DefaultGravityZ = -980.0f;

	EMovementMode MovementMode = MOVE_Walking;
	float MaxWalkSpeed = 600.0f;
	float MaxFlySpeed = 600.0f;
	float JumpZVelocity = 420.0f;
	float GravityScale = 1.0f;
	float MaxStepHeight = 45.0f;
	// Cosine of the steepest walkable slope (about 44.8 degrees).
	float WalkableFloorZ = 0.71f;
	bool bCheatFlying = false;
	bool bOrientRotationToMovement = false;
	FRotator RotationRate = FRotator(0.0f, 360.0f, 0.0f);
	bool bConstrainToPlane = false;
	bool bSnapToPlaneAtStart = false;
	FFindFloorResult CurrentFloor;

	void SetMovementMode(EMovementMode NewMovementMode);
	bool IsFalling() const override { return MovementMode == MOVE_Falling; }
	bool IsMovingOnGround() const override { return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking; }
	bool IsFlying() const override { return MovementMode == MOVE_Flying; }
	float GetGravityZ() const { return DefaultGravityZ * GravityScale; }
	float GetMaxSpeed() const override;
	bool IsWalkable(const FHitResult& Hit) const;
	// Stops root motion and path following (none here) and the velocity.
	void StopActiveMovement() { Velocity = FVector::ZeroVector; }
	// Looks for a walkable floor under the capsule's centre.
	void FindFloor(FFindFloorResult& OutFloor) const;

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	ACharacter* GetCharacterOwner() const;
	float GetHalfHeight() const;
	float GetRadius() const;
	bool Trace(FHitResult& OutHit, const FVector& Start, const FVector& End) const;
	// Moves by Delta, stopping a radius short of surfaces too steep to walk on.
	void MoveAlong(FVector Delta);
	// Every step ends here: a location that is not finite is never written.
	bool MoveUpdatedTo(const FVector& Location);
	void TickWalking(const FVector& Input, float DeltaTime);
	void TickFalling(float DeltaTime);
	void TickFlying(const FVector& Input, float DeltaTime);
};
