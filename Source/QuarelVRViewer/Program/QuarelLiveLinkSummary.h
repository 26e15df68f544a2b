#pragma once

// The live-link block of a headless run's summary: how the link ran, the
// commands it executed by id, where the pawn stands, which nodes are hidden
// and where the nodes of the transforms it set are. Empty without a link.

#include "CoreMinimal.h"

class UWorld;

FString DescribeLiveLink(UWorld* World);
