#include "GUI/QuarelARWidget.h"

DEFINE_UCLASS(UQuarelARWidget)
