#pragma once

// FMeshElementCollector: where scene proxies put the draws of a frame, per
// view. Headless, it is the frame's draw record: each added batch is kept,
// with the proxy it came from, for tests and tools to read.

#include "Rendering/MeshBatch.h"
#include "Rendering/SceneView.h"

#include <memory>
#include <vector>

class FPrimitiveSceneProxy;

struct FMeshBatchAndRelevance
{
	// Held by the collector that recorded it.
	const FMeshBatch& Mesh;
	const FPrimitiveSceneProxy* PrimitiveSceneProxy = nullptr;
};

class FMeshElementCollector
{
public:
	explicit FMeshElementCollector(int32 InNumViews = 1, ERHIFeatureLevel::Type InFeatureLevel = ERHIFeatureLevel::SM5);
	FMeshElementCollector(const FMeshElementCollector&) = delete;
	FMeshElementCollector& operator=(const FMeshElementCollector&) = delete;

	// A batch to fill and pass to AddMesh; valid while the collector lives
	// and until Reset.
	FMeshBatch& AllocateMesh();
	// Records the batch for the view: the one AllocateMesh gave last is
	// recorded where it is (change it no more), any other is copied. A batch
	// without vertex factory, material or elements, or for a view that does
	// not exist, is not drawn (and counted as rejected).
	void AddMesh(int32 ViewIndex, FMeshBatch& MeshBatch);
	// Records a batch that AddMesh accepted when it was made, held by the
	// scene that keeps it (not copied): the scene calls KeepOwnCopies on
	// a record someone else holds before it changes or drops what it keeps.
	void AddKeptMesh(int32 ViewIndex, const FMeshBatch& MeshBatch);
	// Counts batches rejected when kept batches were made, as AddMesh would have.
	void AddRejected(int32 Count) { NumRejected += Count; }
	// Copies the kept batches the record refers to into the record.
	void KeepOwnCopies();
	// Empties the record for another frame, keeping its storage: a frame may
	// draw a whole large scene, and the next one much the same. What the
	// batches hold (their uniform buffers) is let go as the next frame's
	// batches take their places, the rest at the Reset after.
	void Reset(int32 InNumViews, ERHIFeatureLevel::Type InFeatureLevel);

	// The proxy whose batches follow (set by whoever runs the proxies).
	void SetPrimitive(const FPrimitiveSceneProxy* InPrimitiveSceneProxy) { CurrentProxy = InPrimitiveSceneProxy; }

	int32 GetNumViews() const { return Views.Num(); }
	const TArray<FMeshBatchAndRelevance>& GetMeshBatches(int32 ViewIndex) const;
	int32 GetNumRejectedMeshes() const { return NumRejected; }

private:
	void FetchBuffersAhead(int32 Index) const;
	// The next batch, as the last frame left it (or new).
	FMeshBatch& NextMesh();
	bool IsOwnBatch(const FMeshBatch* Batch) const;

	TArray<TArray<FMeshBatchAndRelevance>> Views;
	// Batches come in blocks that never move, as the views point into them.
	std::vector<std::unique_ptr<FMeshBatch[]>> Blocks;
	int32 NumAllocated = 0;
	// Batches up to here hold what a frame recorded (this one's or the last's).
	int32 NumFilled = 0;
	const FMeshBatch* LastAllocated = nullptr;
	const FPrimitiveSceneProxy* CurrentProxy = nullptr;
	ERHIFeatureLevel::Type FeatureLevel;
	int32 NumRejected = 0;
	// Some batches recorded are held by the scene that keeps them.
	bool bRefersToKept = false;
};
