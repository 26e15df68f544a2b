#pragma once

// The draws of a proxy that keeps them (FPrimitiveSceneProxy::KeepsMeshDraws),
// made once for a one-view frame and recorded again by every frame that
// sees the proxy.

#include "Rendering/MeshBatch.h"
#include "Rendering/SceneView.h"

class FPrimitiveSceneProxy;

struct FKeptMeshDraws
{
	// False for a proxy whose draws are asked for every frame.
	bool bKept = false;
	// Most proxies draw one batch: held here, next to the other kept draws.
	TArray<FMeshBatch, TInlineAllocator<1>> Batches;
	// Batches the proxy added that a frame does not draw.
	int32 NumRejected = 0;
};

namespace StandIn
{
// What Proxy draws in a frame of one view; not kept for a proxy that does
// not keep its draws.
FKeptMeshDraws MakeKeptMeshDraws(const FPrimitiveSceneProxy& Proxy);

}
