/*
 * Moves an actor's component each tick by a velocity steered by the pawn's input. Registration
 * picks the component; each tick then consumes input, updates Velocity and applies the offset.
 */
#include "GameFramework/MovementComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"

DEFINE_UCLASS(UMovementComponent)
DEFINE_UCLASS(UPawnMovementComponent)
DEFINE_UCLASS(UFloatingPawnMovement)

UMovementComponent::UMovementComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UMovementComponent::OnRegister()
{
	Super::OnRegister();
	// A component chosen before registration is kept.
	if (!UpdatedComponent && GetOwner()) SetUpdatedComponent(GetOwner()->GetRootComponent());
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	UpdatedComponent = NewUpdatedComponent;
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
	return Cast<APawn>(GetOwner());
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
	APawn* Pawn = GetPawnOwner();
	return Pawn ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
}

void UFloatingPawnMovement::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// Input is consumed before the early return, so it does not pile up on the pawn while nothing
	// can move.
	FVector Input = ConsumeInputVector().GetClampedToMaxSize(1.0f);
	if (!UpdatedComponent || DeltaTime <= 0.0f) return;
	if (Input.IsNearlyZero())
	{
		const float Speed = Velocity.Size();
		// Speed 1200 with Deceleration 8000 over 0.1 s drops to 400, so Velocity is scaled by a
		// third; the floor of 0 prevents reversing.
		const float Slowed = FMath::Max(Speed - Deceleration * DeltaTime, 0.0f);
		Velocity = Speed > 0.0f ? Velocity * (Slowed / Speed) : FVector::ZeroVector;
	}
	else
	{
		// Input size scales the limit: half input caps speed at 600 of 1200, at once.
		Velocity = (Velocity + Input * (Acceleration * DeltaTime)).GetClampedToMaxSize(MaxSpeed * Input.Size());
	}
	if (Velocity.IsNearlyZero()) return;
	const FVector Location = UpdatedComponent->GetComponentLocation() + Velocity * DeltaTime;
	// A step that overflowed is not taken: the pawn stays, at rest.
	if (FMath::IsFinite(Location.X) && FMath::IsFinite(Location.Y) && FMath::IsFinite(Location.Z))
		UpdatedComponent->AddWorldOffset(Velocity * DeltaTime);
	else
		Velocity = FVector::ZeroVector;
}
