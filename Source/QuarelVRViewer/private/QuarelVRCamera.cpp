#include "QuarelVRCamera.h"

#include "QuarelActionTeleportComponent.h"

DEFINE_UCLASS(AQuarelVRCamera)

void AQuarelVRCamera::Show(bool bShow)
{
	SetVisible(bShow);
}

void AQuarelVRCamera::BeginPlay()
{
	Super::BeginPlay();
	UQuarelActionTeleportComponent* Teleport = NewObject<UQuarelActionTeleportComponent>(this, TEXT("TeleportComponent"));
	Teleport->RegisterComponent();
	SetInteractionComponent(Teleport, TriggerChannel::Channel3);
}
