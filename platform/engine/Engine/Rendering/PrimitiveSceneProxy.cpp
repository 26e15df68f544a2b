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
	Parameters.LocalToWorldDeterminantSign = LocalToWorld.RotDeterminant() < 0.0f ? -1.0f : 1.0f;
	return TUniformBufferRef<FPrimitiveUniformShaderParameters>::CreateUniformBufferImmediate(Parameters, UniformBuffer_SingleFrame);
}

namespace
{
constexpr int32 MeshBlockSize = 512;
}

FMeshElementCollector::FMeshElementCollector(int32 InNumViews, ERHIFeatureLevel::Type InFeatureLevel) : FeatureLevel(InFeatureLevel)
{
	Views.SetNum(FMath::Max(0, InNumViews));
}

FMeshBatch& FMeshElementCollector::AllocateMesh()
{
	const int32 Block = NumAllocated / MeshBlockSize;
	if (Block == static_cast<int32>(Blocks.size())) Blocks.push_back(std::make_unique<FMeshBatch[]>(MeshBlockSize));
	FMeshBatch& Mesh = Blocks[Block][NumAllocated % MeshBlockSize];
	++NumAllocated;
	LastAllocated = &Mesh;
	return Mesh;
}

void FMeshElementCollector::AddMesh(int32 ViewIndex, FMeshBatch& MeshBatch)
{
	if (!Views.IsValidIndex(ViewIndex) || !MeshBatch.VertexFactory || !MeshBatch.MaterialRenderProxy || MeshBatch.Elements.Num() == 0)
	{
		++NumRejected;
		return;
	}
	if (&MeshBatch == LastAllocated)
	{
		Views[ViewIndex].Add({MeshBatch, CurrentProxy});
		return;
	}
	FMeshBatch& Copy = AllocateMesh();
	Copy = MeshBatch;
	Views[ViewIndex].Add({Copy, CurrentProxy});
}

void FMeshElementCollector::Reset(int32 InNumViews, ERHIFeatureLevel::Type InFeatureLevel)
{
	for (TArray<FMeshBatchAndRelevance>& View : Views) View.Reset();
	Views.SetNum(FMath::Max(0, InNumViews));
	// Emptied now, not when reused: what the batches hold is let go with the frame.
	for (int32 Index = 0; Index < NumAllocated; ++Index) Blocks[Index / MeshBlockSize][Index % MeshBlockSize] = FMeshBatch();
	NumAllocated = 0;
	LastAllocated = nullptr;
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
	SetTransform(InComponent->GetComponentTransform().ToMatrixWithScale(), InComponent->Bounds,
		InComponent->CalcBounds(FTransform::Identity));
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

namespace StandIn
{
void GatherDynamicMeshElements(const TArray<const FPrimitiveSceneProxy*>& Proxies, const FSceneViewFamily& Family,
	FMeshElementCollector& Collector)
{
	const int32 NumViews = FMath::Min(Family.Views.Num(), 32);
	for (const FPrimitiveSceneProxy* Proxy : Proxies)
	{
		if (!Proxy) continue;
		uint32 VisibilityMap = 0;
		for (int32 ViewIndex = 0; ViewIndex < NumViews; ++ViewIndex)
		{
			const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(Family.Views[ViewIndex]);
			if (Relevance.bDrawRelevance && Relevance.bDynamicRelevance) VisibilityMap |= 1u << ViewIndex;
		}
		if (VisibilityMap == 0) continue;
		Collector.SetPrimitive(Proxy);
		Proxy->GetDynamicMeshElements(Family.Views, Family, VisibilityMap, Collector);
	}
	Collector.SetPrimitive(nullptr);
}
}
