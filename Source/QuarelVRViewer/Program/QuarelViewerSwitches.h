#pragma once

// The switches the viewer itself reads from its command line (the game
// mode's scene, navigation and live-link options), for -help and for
// naming a word it does not know.

#include "CommandLineSwitches.h"
#include "CoreMinimal.h"

const TArray<FCommandLineSwitch>& QuarelViewerSwitches();
FString QuarelViewerUsage();
