#pragma once

// What a headless run shows of the scene it had open: the scene file, its
// nodes, meshes, materials and lights by kind, the navigation mode and,
// with a live link, the link's block.

#include "CoreMinimal.h"

class UWorld;
struct FQuarelLoadReport;

FString DescribeScene(UWorld* World, int64 Frames);

// What the scene load of the world's viewer kept of its problems; null
// without a viewer game state.
const FQuarelLoadReport* FindLoadReport(UWorld* World);

// One line naming the scene file and why it could not be read; empty when
// it was read or none was named.
FString DescribeSceneFileProblem(UWorld* World);
// The possessed pawn's class and its view (the pawn contract's GetView), or
// that there is none.
FString DescribePawn(UWorld* World);
