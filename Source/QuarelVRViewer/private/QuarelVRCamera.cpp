#include "QuarelVRCamera.h"

DEFINE_UCLASS(AQuarelVRCamera)

void AQuarelVRCamera::Show(bool bShow)
{
	SetVisible(bShow);
}
