/*
 * Holds the class definition that goes with UTestAction's declaration.
 */
#include "SceneWorld.h"

DEFINE_UCLASS(UTestAction)
