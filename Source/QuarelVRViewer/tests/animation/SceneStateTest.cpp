#include "AnimationWorld.h"
