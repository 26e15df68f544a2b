/*
 * Turns each tick's movement input into a velocity and a traced move of the updated component,
 * with one routine per kind of movement. Walking sets the capsule on the floor, and hands over to
 * falling when the floor is lost or a jump is pressed; falling hands back on a walkable hit.
 * Velocity, MovementMode and CurrentFloor carry over between ticks, so mode changes go through
 * SetMovementMode, which keeps the three consistent.
 */
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "GameFramework/Character.h"
#include "World/World.h"

DEFINE_UCLASS(UCharacterMovementComponent)

bool UCharacterMovementComponent::MoveUpdatedTo(const FVector& Location)
{
	// A step that overflowed (speeds or input past what a float holds) is
	// not taken: the character stays where it was, at rest.
	if (!FMath::IsFinite(Location.X) || !FMath::IsFinite(Location.Y) || !FMath::IsFinite(Location.Z))
	{
		Velocity = FVector::ZeroVector;
		return false;
	}
	UpdatedComponent->SetWorldLocation(Location);
	return true;
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode)
{
	if (NewMovementMode == MovementMode) return;
	MovementMode = NewMovementMode;
	// Ground modes hold no vertical speed. The others drop the stored floor, so an old hit is not
	// taken for support.
	if (IsMovingOnGround())
		Velocity.Z = 0.0f;
	else
		CurrentFloor.Clear();
	if (MovementMode == MOVE_None) Velocity = FVector::ZeroVector;
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
	return MovementMode == MOVE_Flying ? MaxFlySpeed : MaxWalkSpeed;
}

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
	// The normal's Z is the cosine of the slope: flat ground gives 1 and passes, a 45 degree slope
	// gives about 0.707 and fails the default 0.71.
	return Hit.bBlockingHit && Hit.ImpactNormal.Z >= WalkableFloorZ;
}

ACharacter* UCharacterMovementComponent::GetCharacterOwner() const
{
	return Cast<ACharacter>(GetOwner());
}

float UCharacterMovementComponent::GetHalfHeight() const
{
	const ACharacter* Character = GetCharacterOwner();
	return Character && Character->GetCapsuleComponent() ? Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0f;
}

float UCharacterMovementComponent::GetRadius() const
{
	const ACharacter* Character = GetCharacterOwner();
	return Character && Character->GetCapsuleComponent() ? Character->GetCapsuleComponent()->GetScaledCapsuleRadius() : 0.0f;
}

bool UCharacterMovementComponent::Trace(FHitResult& OutHit, const FVector& Start, const FVector& End) const
{
	UWorld* World = GetWorld();
	if (!World) return false;
	FCollisionQueryParams Params(TEXT("CharacterMovement"), true, GetOwner());
	const auto* Primitive = Cast<UPrimitiveComponent>(UpdatedComponent);
	// An updated component that is not a primitive has no object type, so it traces as a pawn.
	const ECollisionChannel Channel = Primitive ? Primitive->GetCollisionObjectType() : ECC_Pawn;
	return World->LineTraceSingleByChannel(OutHit, Start, End, Channel, Params) && OutHit.bBlockingHit;
}

void UCharacterMovementComponent::FindFloor(FFindFloorResult& OutFloor) const
{
	OutFloor.Clear();
	if (!UpdatedComponent) return;
	const FVector Centre = UpdatedComponent->GetComponentLocation();
	FHitResult Hit;
	// Reaches below the capsule's bottom by the step height: 88 + 45 = 133 units under the centre
	// by default. Without a hit the result stays cleared.
	if (!Trace(Hit, Centre, Centre - FVector(0.0f, 0.0f, GetHalfHeight() + MaxStepHeight))) return;
	OutFloor.bBlockingHit = true;
	OutFloor.bWalkableFloor = IsWalkable(Hit);
	// Gap under the capsule, negative when the floor is above its bottom: centre at 100,
	// half-height 88 and a hit at 20 give -8, a step up.
	OutFloor.FloorDist = Centre.Z - GetHalfHeight() - Hit.Location.Z;
	OutFloor.HitResult = Hit;
}

void UCharacterMovementComponent::MoveAlong(FVector Delta)
{
	const float Length = Delta.Size();
	// Also keeps the division below away from a zero length.
	if (!UpdatedComponent || Length <= KINDA_SMALL_NUMBER) return;
	const FVector Direction = Delta / Length;
	const FVector Start = UpdatedComponent->GetComponentLocation();
	const float Radius = GetRadius();
	FHitResult Hit;
	// Flying stops at any surface; walking and falling climb walkable ones.
	if (Trace(Hit, Start, Start + Direction * (Length + Radius)) && (MovementMode == MOVE_Flying || !IsWalkable(Hit)))
	{
		// The trace looks a radius further than the move, so a wall is seen before the capsule's
		// side reaches it. Radius 34, a move of 10 and a wall 40 away allow 6.
		const float Allowed = FMath::Max((Hit.Location - Start).Size() - Radius, 0.0f);
		Delta = Direction * FMath::Min(Length, Allowed);
		const float Into = FVector::DotProduct(Velocity, Hit.ImpactNormal);
		// Takes away the part of the velocity that points into the surface and keeps the part
		// along it.
		if (Into < 0.0f) Velocity -= Hit.ImpactNormal * Into;
	}
	MoveUpdatedTo(Start + Delta);
}

void UCharacterMovementComponent::TickWalking(const FVector& Input, float DeltaTime)
{
	FVector Flat(Input.X, Input.Y, 0.0f);
	// Diagonal input such as (1, 1) is cut to length 1, while half input still gives half speed.
	Flat = Flat.GetClampedToMaxSize(1.0f);
	Velocity = Flat * MaxWalkSpeed;
	ACharacter* Character = GetCharacterOwner();
	if (Character && Character->bPressedJump)
	{
		// Set before the switch, which leaves Velocity.Z alone for falling. The first fall step
		// runs in this same tick: at 0.1 s with the defaults, Z becomes 420 - 98 = 322 and the
		// rise is 32.2 units.
		Velocity.Z = JumpZVelocity;
		SetMovementMode(MOVE_Falling);
		TickFalling(DeltaTime);
		return;
	}
	MoveAlong(Velocity * DeltaTime);
	if (bOrientRotationToMovement && Character && !Flat.IsNearlyZero())
	{
		FRotator Facing = Character->GetActorRotation();
		const float Wanted = Flat.Rotation().Yaw;
		const float Step = RotationRate.Yaw * DeltaTime;
		// Normalising picks the shorter turn: from 350 to 10 is +20, not -340. At 360 degrees per
		// second and 0.05 s the turn is limited to 18.
		Facing.Yaw = Facing.Yaw + FMath::Clamp(FRotator::NormalizeAxis(Wanted - Facing.Yaw), -Step, Step);
		Character->SetActorRotation(Facing);
	}
	// Searched after the move, so walking off a ledge starts the fall in the same tick.
	FindFloor(CurrentFloor);
	if (!CurrentFloor.IsWalkableFloor())
	{
		SetMovementMode(MOVE_Falling);
		return;
	}
	FVector Location = UpdatedComponent->GetComponentLocation();
	Location.Z = CurrentFloor.HitResult.Location.Z + GetHalfHeight();
	MoveUpdatedTo(Location);
}

void UCharacterMovementComponent::TickFalling(float DeltaTime)
{
	Velocity.Z += GetGravityZ() * DeltaTime;
	const FVector Delta = Velocity * DeltaTime;
	MoveAlong(FVector(Delta.X, Delta.Y, 0.0f));
	// No landing is looked for while rising, otherwise the floor just left could end a jump at
	// once.
	if (Delta.Z > 0.0f)
	{
		MoveAlong(FVector(0.0f, 0.0f, Delta.Z));
		return;
	}
	const FVector Centre = UpdatedComponent->GetComponentLocation();
	const float HalfHeight = GetHalfHeight();
	FHitResult Hit;
	// Covers the half-height plus this tick's drop, so a fast fall cannot pass through a floor: 88
	// and a drop of 20 trace 108 units down.
	if (!Trace(Hit, Centre, Centre + FVector(0.0f, 0.0f, Delta.Z - HalfHeight)))
	{
		MoveUpdatedTo(Centre + FVector(0.0f, 0.0f, Delta.Z));
		return;
	}
	MoveUpdatedTo(FVector(Centre.X, Centre.Y, Hit.Location.Z + HalfHeight));
	if (IsWalkable(Hit))
	{
		// The switch also clears the fall speed.
		SetMovementMode(MOVE_Walking);
		FindFloor(CurrentFloor);
		return;
	}
	// A steep surface: slide along it.
	const float Into = FVector::DotProduct(Velocity, Hit.ImpactNormal);
	if (Into < 0.0f) Velocity -= Hit.ImpactNormal * Into;
}

void UCharacterMovementComponent::TickFlying(const FVector& Input, float DeltaTime)
{
	// Unlike walking, the input's Z is kept, and no gravity is applied.
	Velocity = Input.GetClampedToMaxSize(1.0f) * MaxFlySpeed;
	MoveAlong(Velocity * DeltaTime);
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Taken before the checks and in every mode, even those that make no use of it.
	const FVector Input = ConsumeInputVector();
	if (!UpdatedComponent || DeltaTime <= 0.0f) return;
	switch (MovementMode)
	{
	case MOVE_Walking:
	case MOVE_NavWalking:
		TickWalking(Input, DeltaTime);
		break;
	case MOVE_Falling:
		TickFalling(DeltaTime);
		break;
	case MOVE_Flying:
		TickFlying(Input, DeltaTime);
		break;
	default:
		break;
	}
}
