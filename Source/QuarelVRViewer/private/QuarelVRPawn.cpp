#include "QuarelVRPawn.h"

#include "Components/SceneComponent.h"
#include "GUI/QuarelUserWidget.h"

DEFINE_UCLASS(AQuarelVRPawn)

AQuarelVRPawn::AQuarelVRPawn()
{
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}


void AQuarelVRPawn::SetUserWidget(UQuarelUserWidget* Widget)
{
	UserWidget = Widget;
}

UQuarelUserWidget* AQuarelVRPawn::GetUserWidget() const
{
	return UserWidget.Get();
}
