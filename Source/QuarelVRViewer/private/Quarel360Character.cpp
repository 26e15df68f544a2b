#include "Quarel360Character.h"

#include "Components/SceneComponent.h"

DEFINE_UCLASS(AQuarel360Character)

AQuarel360Character::AQuarel360Character()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

