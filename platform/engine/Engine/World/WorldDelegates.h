#pragma once

// Engine-wide notifications around a world's frame, for modules that work
// on the whole scene (the renderer draws the frame from OnWorldEndFrame).

#include "CoreMinimal.h"

class UWorld;

struct FWorldDelegates
{
	// After the end-of-frame updates of a world's Tick (render states made again).
	static TMulticastDelegate<void(UWorld*)>& OnWorldEndFrame();
	// Before a world's actors end play and the world is torn down.
	static TMulticastDelegate<void(UWorld*)>& OnWorldCleanup();
};
