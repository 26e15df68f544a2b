#pragma once

// What a headless run shows of the scene it had open: the scene file, its
// nodes, meshes, materials and lights by kind, the navigation mode and,
// with a live link, the link's block.

#include "CoreMinimal.h"

class UWorld;

FString DescribeScene(UWorld* World, int64 Frames);
