#include "QuarelVRFPSCharacter.h"

#include "IHeadMountedDisplay.h"
#include "World/Engine.h"

DEFINE_UCLASS(AQuarelVRFPSCharacter)

void AQuarelVRFPSCharacter::AddControllerYawInput(float Val)
{
	if (!GEngine || !GEngine->HMDDevice.IsValid()) return;
	FRotator Base = GEngine->HMDDevice->GetBaseRotation();
	Base.Yaw -= Val;
	GEngine->HMDDevice->SetBaseRotation(Base);
}
