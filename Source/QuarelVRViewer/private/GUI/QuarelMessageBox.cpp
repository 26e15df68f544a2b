#include "GUI/QuarelMessageBox.h"

DEFINE_UCLASS(UQuarelMessageBox)
