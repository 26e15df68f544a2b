/*
 * Holds only the class definition macro; the default behaviour sits inline in the header.
 */
#include "GUI/QuarelGUIActor.h"

DEFINE_UCLASS(AQuarelGUIActor)
