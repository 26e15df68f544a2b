#include "QuarelVRCamera.h"

DEFINE_UCLASS(AQuarelVRCamera)
