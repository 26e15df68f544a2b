#include "GUI/QuarelList.h"

DEFINE_UCLASS(UQuarelItemList)
