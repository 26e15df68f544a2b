#include "QuarelMechanicalCharacter.h"

#include "Components/SceneComponent.h"
#include "QuarelInputHandler.h"
#include "QuarelInteractionHandler.h"

DEFINE_UCLASS(AQuarelMechanicalCharacter)

AQuarelMechanicalCharacter::AQuarelMechanicalCharacter()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));
	InputHandler = CreateDefaultSubobject<UQuarelInputHandler>(TEXT("InputHandler"));
}

void AQuarelMechanicalCharacter::ToggleListPicking()
{
	if (InteractionHandler) InteractionHandler->SetSceneStateListActive(!InteractionHandler->IsSceneStateListActive());
}
