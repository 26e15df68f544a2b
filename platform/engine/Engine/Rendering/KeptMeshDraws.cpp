#include "Rendering/KeptMeshDraws.h"

#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"

namespace StandIn
{
FKeptMeshDraws MakeKeptMeshDraws(const FPrimitiveSceneProxy& Proxy)
{
	FKeptMeshDraws Draws;
	if (!Proxy.KeepsMeshDraws()) return Draws;
	// The same steps as a frame's, into a record of its own: what the proxy
	// adds there is what a frame would record for it.
	static FSceneViewFamily Family;
	static FSceneView View;
	if (Family.Views.Num() == 0)
	{
		View.Family = &Family;
		Family.Views.Add(&View);
	}
	// One record for every proxy, emptied between them (a new one would make
	// its first block of batches each time); the draws are made on one
	// thread, where proxies are drawn.
	static FMeshElementCollector Collector(1, Family.GetFeatureLevel());
	Collector.Reset(1, Family.GetFeatureLevel());
	GatherDynamicMeshElements(Proxy, Family, Collector);
	Draws.bKept = true;
	for (const FMeshBatchAndRelevance& Batch : Collector.GetMeshBatches(0)) Draws.Batches.Add(Batch.Mesh);
	Draws.NumRejected = Collector.GetNumRejectedMeshes();
	// What it holds (uniform buffers) goes with the proxy's draws, not at the next Reset.
	Collector.Reset(1, Family.GetFeatureLevel());
	return Draws;
}
}
