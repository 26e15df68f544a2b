#include "GUI/QuarelVRMobileCharacterWidget.h"

DEFINE_UCLASS(UQuarelVRMobileCharacterWidget)
