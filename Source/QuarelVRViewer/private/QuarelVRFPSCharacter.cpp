#include "QuarelVRFPSCharacter.h"

DEFINE_UCLASS(AQuarelVRFPSCharacter)
