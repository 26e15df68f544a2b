#include "GameFramework/Character.h"

#include "Components/CapsuleComponent.h"

DEFINE_UCLASS(ACharacter)

ACharacter::ACharacter()
{
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(TEXT("CollisionCylinder"));
	CapsuleComponent->InitCapsuleSize(34.0f, 88.0f);
	CapsuleComponent->SetCollisionProfileName(TEXT("Pawn"));
	SetRootComponent(CapsuleComponent);
	bUseControllerRotationYaw = true;
}
