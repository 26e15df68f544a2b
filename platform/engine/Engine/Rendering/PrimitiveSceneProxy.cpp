/*
 * Copies what drawing needs out of a component into a proxy, then gathers the proxies' draws for a
 * frame into per-view lists. Gathering turns a proxy's relevance for each view into a bit map, and
 * the proxy adds mesh batches to the collector for the views set in it. The lists refer to batches
 * instead of holding them: these lie in a pool of blocks that never move, or with a caller that
 * keeps them. After Reset the pool is recorded over, so no reference to its batches may be used
 * past it.
 */
#include "Rendering/PrimitiveSceneProxy.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"

FSceneInterface& FSceneInterface::GetDefault()
{
	static FSceneInterface Scene(ERHIFeatureLevel::SM5);
	return Scene;
}

TUniformBufferRef<FPrimitiveUniformShaderParameters> CreatePrimitiveUniformBufferImmediate(const FMatrix& LocalToWorld,
	const FBoxSphereBounds& WorldBounds, const FBoxSphereBounds& LocalBounds, bool bReceivesDecals, bool bUseEditorDepthTest,
	float /*LpvBiasMultiplier*/)
{
	FPrimitiveUniformShaderParameters Parameters;
	Parameters.LocalToWorld = LocalToWorld;
	Parameters.WorldToLocal = LocalToWorld.Inverse();
	Parameters.WorldBounds = WorldBounds;
	Parameters.LocalBounds = LocalBounds;
	Parameters.bReceivesDecals = bReceivesDecals;
	Parameters.bUseEditorDepthTest = bUseEditorDepthTest;
	// A scale of (-1, 1, 1) mirrors and gives -1; (-1, -1, 1) is a rotation and gives 1, as does a
	// zero determinant.
	Parameters.LocalToWorldDeterminantSign = LocalToWorld.RotDeterminant() < 0.0f ? -1.0f : 1.0f;
	return TUniformBufferRef<FPrimitiveUniformShaderParameters>::CreateUniformBufferImmediate(Parameters, UniformBuffer_SingleFrame);
}

namespace
{
// Batch 1300 lies in block 2 at place 276 (1300 - 2 * 512). Blocks are added whole and never
// resized, so references to batches stay valid as the pool grows.
constexpr int32 MeshBlockSize = 512;
}

FMeshElementCollector::FMeshElementCollector(int32 InNumViews, ERHIFeatureLevel::Type InFeatureLevel) : FeatureLevel(InFeatureLevel)
{
	Views.SetNum(FMath::Max(0, InNumViews));
}

// Hands out the next place without clearing it, so an earlier frame's batch may still be there:
// the caller must overwrite all of it, as KeepOwnCopies does.
FMeshBatch& FMeshElementCollector::NextMesh()
{
	const int32 Block = NumAllocated / MeshBlockSize;
	if (Block == static_cast<int32>(Blocks.size())) Blocks.push_back(std::make_unique<FMeshBatch[]>(MeshBlockSize));
	FMeshBatch& Mesh = Blocks[Block][NumAllocated % MeshBlockSize];
	++NumAllocated;
	NumFilled = FMath::Max(NumFilled, NumAllocated);
	LastAllocated = &Mesh;
	return Mesh;
}

FMeshBatch& FMeshElementCollector::AllocateMesh()
{
	const int32 Block = NumAllocated / MeshBlockSize;
	if (Block == static_cast<int32>(Blocks.size())) Blocks.push_back(std::make_unique<FMeshBatch[]>(MeshBlockSize));
	FMeshBatch& Mesh = Blocks[Block][NumAllocated % MeshBlockSize];
	// Places from NumFilled on are still as constructed or were cleared by Reset, so only those
	// below it need clearing.
	if (NumAllocated < NumFilled)
	{
		// It holds a batch of the last frame, most likely with the uniform
		// buffer this one takes: letting go of it here, not in Reset, fetches
		// that buffer once per frame instead of twice.
		constexpr int32 BufferAhead = 16;
		if (NumAllocated + BufferAhead < NumFilled) FetchBuffersAhead(NumAllocated + BufferAhead);
		Mesh = FMeshBatch();
	}
	++NumAllocated;
	NumFilled = FMath::Max(NumFilled, NumAllocated);
	LastAllocated = &Mesh;
	return Mesh;
}

void FMeshElementCollector::FetchBuffersAhead(int32 Index) const
{
	const FMeshBatch& Ahead = Blocks[Index / MeshBlockSize][Index % MeshBlockSize];
	// Fetched for writing, since dropping the batch changes the buffer's reference count.
	for (const FMeshBatchElement& Element : Ahead.Elements) __builtin_prefetch(Element.PrimitiveUniformBuffer.GetReference(), 1);
}

void FMeshElementCollector::AddMesh(int32 ViewIndex, FMeshBatch& MeshBatch)
{
	if (!Views.IsValidIndex(ViewIndex) || !MeshBatch.VertexFactory || !MeshBatch.MaterialRenderProxy || MeshBatch.Elements.Num() == 0)
	{
		++NumRejected;
		return;
	}
	// The batch allocated last already lies in the pool and is listed as it is, for several views
	// if added to each. Any other, such as a caller's local, is copied once per call.
	if (&MeshBatch == LastAllocated)
	{
		Views[ViewIndex].Add({MeshBatch, CurrentProxy});
		return;
	}
	FMeshBatch& Copy = AllocateMesh();
	Copy = MeshBatch;
	Views[ViewIndex].Add({Copy, CurrentProxy});
}

// Lists the caller's batch without copying it or checking its contents, so it must stay alive and
// in place until KeepOwnCopies or Reset.
void FMeshElementCollector::AddKeptMesh(int32 ViewIndex, const FMeshBatch& MeshBatch)
{
	if (!Views.IsValidIndex(ViewIndex))
	{
		++NumRejected;
		return;
	}
	Views[ViewIndex].Add({MeshBatch, CurrentProxy});
	bRefersToKept = true;
}

bool FMeshElementCollector::IsOwnBatch(const FMeshBatch* Batch) const
{
	// std::less orders pointers into unrelated arrays, which the built-in < does not promise.
	const std::less<const FMeshBatch*> Before;
	for (const std::unique_ptr<FMeshBatch[]>& Block : Blocks)
	{
		if (!Before(Batch, Block.get()) && Before(Batch, Block.get() + MeshBlockSize)) return true;
	}
	return false;
}

// Replaces listed batches from outside the pool with copies in it, in the same order, so that
// their owners may then change or free them. One listed for two views is copied twice.
void FMeshElementCollector::KeepOwnCopies()
{
	if (!bRefersToKept) return;
	for (TArray<FMeshBatchAndRelevance>& View : Views)
	{
		TArray<FMeshBatchAndRelevance> Own;
		Own.Reserve(View.Num());
		for (const FMeshBatchAndRelevance& Batch : View)
		{
			if (IsOwnBatch(&Batch.Mesh))
			{
				Own.Add(Batch);
				continue;
			}
			FMeshBatch& Copy = NextMesh();
			Copy = Batch.Mesh;
			Own.Add({Copy, Batch.PrimitiveSceneProxy});
		}
		View = std::move(Own);
	}
	bRefersToKept = false;
}

void FMeshElementCollector::Reset(int32 InNumViews, ERHIFeatureLevel::Type InFeatureLevel)
{
	for (TArray<FMeshBatchAndRelevance>& View : Views) View.Reset();
	Views.SetNum(FMath::Max(0, InNumViews));
	// What the last frame recorded goes as this one records over it; what
	// earlier frames recorded beyond it goes now.
	constexpr int32 BufferAhead = 16;
	// With 700 batches in the frame before and 300 in this one, places 300 to 699 are cleared
	// here, and 0 to 299 when AllocateMesh hands them out again.
	for (int32 Index = NumAllocated; Index < NumFilled; ++Index)
	{
		if (Index + BufferAhead < NumFilled) FetchBuffersAhead(Index + BufferAhead);
		Blocks[Index / MeshBlockSize][Index % MeshBlockSize] = FMeshBatch();
	}
	// Takes the count before it is zeroed: otherwise AllocateMesh would take used places for clean
	// ones.
	NumFilled = NumAllocated;
	NumAllocated = 0;
	LastAllocated = nullptr;
	bRefersToKept = false;
	CurrentProxy = nullptr;
	FeatureLevel = InFeatureLevel;
	NumRejected = 0;
}

const TArray<FMeshBatchAndRelevance>& FMeshElementCollector::GetMeshBatches(int32 ViewIndex) const
{
	static const TArray<FMeshBatchAndRelevance> None;
	return Views.IsValidIndex(ViewIndex) ? Views[ViewIndex] : None;
}

FPrimitiveSceneProxy::FPrimitiveSceneProxy(const UPrimitiveComponent* InComponent, FName InResourceName)
	: Scene(&FSceneInterface::GetDefault()), ResourceName(InResourceName)
{
	if (!InComponent) return;
	const AActor* Owner = InComponent->GetOwner();
	// Bounds under the identity transform are the local ones. The flags set below still reach the
	// uniform buffer, which is made only when first asked for.
	SetTransform(InComponent->GetComponentToWorldMatrix(), InComponent->Bounds, InComponent->CalcBounds(FTransform::Identity));
	bShown = InComponent->IsVisible() && !(Owner && Owner->IsHidden());
	bCastShadow = InComponent->CastShadow;
	bRenderInMainPass = InComponent->bRenderInMainPass;
	bRenderCustomDepth = InComponent->bRenderCustomDepth;
	CustomDepthStencilValue = InComponent->CustomDepthStencilValue;
	bReceivesDecals = InComponent->bReceivesDecals;
	LightingChannelMask = InComponent->LightingChannels.GetMask();
	OwnerName = Owner ? Owner->GetFName() : NAME_None;
}

void FPrimitiveSceneProxy::SetTransform(const FMatrix& InLocalToWorld, const FBoxSphereBounds& InBounds, const FBoxSphereBounds& InLocalBounds)
{
	LocalToWorld = InLocalToWorld;
	Bounds = InBounds;
	LocalBounds = InLocalBounds;
	bIsLocalToWorldDeterminantNegative = LocalToWorld.RotDeterminant() < 0.0f;
	// Drops only the proxy's own reference: draws already recorded keep the old buffer alive, and
	// the next GetUniformBuffer makes one for the new placement.
	UniformBuffer.SafeRelease();
}

const TUniformBufferRef<FPrimitiveUniformShaderParameters>& FPrimitiveSceneProxy::GetUniformBuffer() const
{
	if (!UniformBuffer.IsValid())
	{
		UniformBuffer = CreatePrimitiveUniformBufferImmediate(LocalToWorld, Bounds, LocalBounds, bReceivesDecals, bUseEditorDepthTest);
	}
	return UniformBuffer;
}

void FPrimitiveSceneProxy::GetDynamicMeshElements(const TArray<const FSceneView*>& /*Views*/, const FSceneViewFamily& /*ViewFamily*/,
	uint32 /*VisibilityMap*/, FMeshElementCollector& /*Collector*/) const
{
}

FPrimitiveViewRelevance FPrimitiveSceneProxy::GetViewRelevance(const FSceneView* View) const
{
	FPrimitiveViewRelevance Relevance;
	Relevance.bDrawRelevance = IsShown(View);
	Relevance.bShadowRelevance = IsShadowCast(View);
	Relevance.bDynamicRelevance = true;
	Relevance.bRenderInMainPass = bRenderInMainPass;
	Relevance.bRenderCustomDepth = bRenderCustomDepth;
	// Mask 1 (channel 0) does not count as using channels; 3 or 0 does.
	Relevance.bUsesLightingChannels = LightingChannelMask != GetDefaultLightingChannelMask();
	return Relevance;
}

bool FPrimitiveSceneProxy::IsShown(const FSceneView* /*View*/) const
{
	return bShown;
}

bool FPrimitiveSceneProxy::IsShadowCast(const FSceneView* View) const
{
	return bCastShadow && IsShown(View);
}

namespace
{
// A large scene's proxies lie all over memory and the frame reads each only
// once: each is fetched ahead (its start, where a proxy keeps what is read
// every frame, and what its subclass adds after it), then its uniform buffer,
// which its draws take a reference to.
void FetchAhead(const TArray<const FPrimitiveSceneProxy*>& Proxies, int32 Index)
{
	// Proxy 16 is fetched at index 0 and read at index 12 for its buffer's address, by when it
	// should have arrived. The 320 bytes take five steps of 64.
	constexpr int32 ProxyAhead = 16;
	constexpr int32 BufferAhead = 4;
	constexpr int32 BytesFetched = 320;
	if (Index + ProxyAhead < Proxies.Num())
	{
		if (const char* Ahead = reinterpret_cast<const char*>(Proxies[Index + ProxyAhead]))
		{
			for (int32 Offset = 0; Offset < BytesFetched; Offset += 64) __builtin_prefetch(Ahead + Offset);
		}
	}
	if (Index + BufferAhead < Proxies.Num())
	{
		const FPrimitiveSceneProxy* Ahead = Proxies[Index + BufferAhead];
		if (const FRHIUniformBuffer* Buffer = Ahead ? Ahead->GetUniformBufferIfMade() : nullptr) __builtin_prefetch(Buffer, 1);
	}
}
}

namespace StandIn
{
void GatherDynamicMeshElements(const TArray<const FPrimitiveSceneProxy*>& Proxies, const FSceneViewFamily& Family, FMeshElementCollector& Collector)
{
	for (int32 Index = 0; Index < Proxies.Num(); ++Index)
	{
		FetchAhead(Proxies, Index);
		if (Proxies[Index]) GatherDynamicMeshElements(*Proxies[Index], Family, Collector);
	}
}

void GatherDynamicMeshElements(const FPrimitiveSceneProxy& Proxy, const FSceneViewFamily& Family, FMeshElementCollector& Collector)
{
	// The map has 32 bits, so views past the 32nd are not drawn; shifting 1u by 32 would be
	// undefined. Views 0 and 2 give 1 + 4 = 5.
	const int32 NumViews = FMath::Min(Family.Views.Num(), 32);
	uint32 VisibilityMap = 0;
	for (int32 ViewIndex = 0; ViewIndex < NumViews; ++ViewIndex)
	{
		const FPrimitiveViewRelevance Relevance = Proxy.GetViewRelevance(Family.Views[ViewIndex]);
		if (Relevance.bDrawRelevance && Relevance.bDynamicRelevance) VisibilityMap |= 1u << ViewIndex;
	}
	if (VisibilityMap == 0) return;
	// Set before the proxy adds its draws, so that they are listed under it, and cleared after so
	// that later ones are not.
	Collector.SetPrimitive(&Proxy);
	Proxy.GetDynamicMeshElements(Family.Views, Family, VisibilityMap, Collector);
	Collector.SetPrimitive(nullptr);
}
}
