#include "AR/QuarelARPawn.h"

#include "Components/SceneComponent.h"

DEFINE_UCLASS(AQuarelARPawn)

AQuarelARPawn::AQuarelARPawn()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

