#include "QuarelMechanicalCharacter.h"

#include "Components/SceneComponent.h"

DEFINE_UCLASS(AQuarelMechanicalCharacter)

AQuarelMechanicalCharacter::AQuarelMechanicalCharacter()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

// Nothing to switch while the pawn has no interaction handler.
void AQuarelMechanicalCharacter::ToggleListPicking()
{
}
