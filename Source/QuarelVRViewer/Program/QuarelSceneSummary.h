#pragma once

// What a headless run shows of the scene it had open: the scene file, its
// nodes, meshes, materials and lights by kind, the navigation mode and,
// with a live link, the link's block.

#include "CoreMinimal.h"

class UWorld;
struct FQuarelLoadReport;

FString DescribeScene(UWorld* World, int64 Frames);

// What the load of the world's scene file left out, naming the first few
// of each kind (texture files, nodes, values that are not finite); empty
// without a scene file.
FString DescribeLoad(UWorld* World);

// One line when -VR found no head-mounted display, so the viewer walks as on the desktop; else empty.
FString DescribeHeadsetFallback(UWorld* World);

// What the scene load of the world's viewer kept of its problems; null
// without a viewer game state.
const FQuarelLoadReport* FindLoadReport(UWorld* World);

// One line naming the scene file and why it could not be read; empty when
// it was read or none was named.
FString DescribeSceneFileProblem(UWorld* World);
// The possessed pawn's class and its view (the pawn contract's GetView), or
// that there is none.
FString DescribePawn(UWorld* World);
