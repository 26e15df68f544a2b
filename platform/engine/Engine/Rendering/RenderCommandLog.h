#pragma once

// The record of render commands that have run, in the order they ran. It
// keeps the most recent entries (older ones are dropped once it is full),
// so a long headless run stays bounded. Thread-safe.

#include "CoreMinimal.h"

struct FRenderCommandRecord
{
	// The command's type name, e.g. "ReleaseQuarelVertexBuffer".
	FString Name;
	// What it worked on, where known (a render resource's friendly name).
	FString Detail;
	// False when it ran inline on the enqueuing thread (immediate mode).
	bool bRanOnRenderThread = false;
};

namespace StandIn
{
TArray<FRenderCommandRecord> GetRenderCommandLog();
// The names only, in order.
TArray<FString> GetRenderCommandNames();
void ClearRenderCommandLog();
// A frame queues a command or two: a larger log would grow for minutes of
// a run before it is full (24 bytes an entry), which looks like a leak.
constexpr int32 RenderCommandLogCapacity = 4096;
}
