/*
 * Supplies the reflection class definition behind the navigation pawns' interface.
 */
#include "QuarelCharacterInterface.h"

DEFINE_UCLASS(UQuarelCharacterInterface)
