/*
 * Builds a pawn on a collision sphere and moves it each tick by its pending input.
 */
#include "GameFramework/DefaultPawn.h"

#include "Components/SphereComponent.h"

DEFINE_UCLASS(ADefaultPawn)

ADefaultPawn::ADefaultPawn()
{
	CollisionComponent = CreateDefaultSubobject<USphereComponent>(TEXT("CollisionComponent0"));
	CollisionComponent->InitSphereRadius(35.0f);
	CollisionComponent->SetCollisionProfileName(TEXT("Pawn"));
	SetRootComponent(CollisionComponent);
	BaseEyeHeight = 0.0f;
	bUseControllerRotationPitch = true;
	bUseControllerRotationYaw = true;
}

void ADefaultPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Limits the length to 1, so input (1, 1, 0) moves at 1200 units per second by default, not
	// about 1697.
	const FVector Input = ConsumeMovementInputVector().GetClampedToMaxSize(1.0f);
	if (!Input.IsNearlyZero()) AddActorWorldOffset(Input * MaxSpeed * DeltaSeconds);
}
