#include "QuarelVRMobileCharacter.h"

#include "Components/SceneComponent.h"

DEFINE_UCLASS(AQuarelVRMobileCharacter)

AQuarelVRMobileCharacter::AQuarelVRMobileCharacter()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

