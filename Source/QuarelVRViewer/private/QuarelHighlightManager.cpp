#include "QuarelHighlightManager.h"

DEFINE_UCLASS(UQuarelHighlightManager)
