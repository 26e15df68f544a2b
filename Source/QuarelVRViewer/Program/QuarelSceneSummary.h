#pragma once

// What a headless run shows of the scene it had open: the scene file, its
// nodes, meshes, materials and lights by kind, and the navigation mode.

#include "CoreMinimal.h"

class UWorld;

FString DescribeScene(UWorld* World, int64 Frames);

// The possessed pawn's class and its view (the pawn contract's GetView), or
// that there is none.
FString DescribePawn(UWorld* World);
