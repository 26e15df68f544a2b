#include "GUI/QuarelOptions.h"

DEFINE_UCLASS(UQuarelOptions)
