#pragma once

// FPrimitiveSceneProxy: the render thread's copy of a primitive component.
// The constructor (game thread) takes what drawing needs from the component;
// afterwards the proxy never touches the component again, so the render
// thread reads only the proxy. Subclasses add their draws in
// GetDynamicMeshElements and their passes in GetViewRelevance.

#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"
#include "Rendering/PrimitiveViewRelevance.h"

class UPrimitiveComponent;

class FPrimitiveSceneProxy
{
public:
	explicit FPrimitiveSceneProxy(const UPrimitiveComponent* InComponent, FName ResourceName = NAME_None);
	FPrimitiveSceneProxy(const FPrimitiveSceneProxy&) = delete;
	FPrimitiveSceneProxy& operator=(const FPrimitiveSceneProxy&) = delete;
	virtual ~FPrimitiveSceneProxy() = default;

	// Adds this primitive's draws for every view whose bit is set in VisibilityMap.
	virtual void GetDynamicMeshElements(
		const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap, FMeshElementCollector& Collector) const;
	// Drawn when shown; dynamic; main pass and custom depth as the component had them.
	virtual FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const;
	virtual bool CanBeOccluded() const { return true; }
	// Game thread, before a picture reads the contents of buffers this proxy's draws name: makes those made only
	// when first read (deferred geometry). Nothing for a proxy whose buffers are made with it.
	virtual void MakeDeferredBuffers() const {}
	virtual uint32 GetMemoryFootprint() const { return sizeof(*this) + GetAllocatedSize(); }
	uint32 GetAllocatedSize() const { return 0; }

	const FMatrix& GetLocalToWorld() const { return LocalToWorld; }
	const FBoxSphereBounds& GetBounds() const { return Bounds; }
	const FBoxSphereBounds& GetLocalBounds() const { return LocalBounds; }
	bool IsLocalToWorldDeterminantNegative() const { return bIsLocalToWorldDeterminantNegative; }
	// Takes a new placement (the engine moves a proxy instead of making it again).
	void SetTransform(const FMatrix& InLocalToWorld, const FBoxSphereBounds& InBounds, const FBoxSphereBounds& InLocalBounds);
	// The primitive's shader parameters for its draws: made at the first
	// draw after the proxy was made or moved and shared by the draws of every
	// frame until then, so the matrix inverse is not taken per draw. Read
	// where the proxy is drawn (the render thread).
	const TUniformBufferRef<FPrimitiveUniformShaderParameters>& GetUniformBuffer() const;

	// Visible and not hidden in game, itself and its actor, when the proxy was made.
	bool IsShown(const FSceneView* View) const;
	bool IsShadowCast(const FSceneView* View) const;
	bool ShouldRenderInMainPass() const { return bRenderInMainPass; }
	bool ShouldRenderCustomDepth() const { return bRenderCustomDepth; }
	int32 GetCustomDepthStencilValue() const { return CustomDepthStencilValue; }
	bool IsSelected() const { return bSelected; }
	bool IsHovered() const { return bHovered; }
	bool ReceivesDecals() const { return bReceivesDecals; }
	bool UseEditorDepthTest() const { return bUseEditorDepthTest; }
	uint8 GetLightingChannelMask() const { return LightingChannelMask; }
	// Channel 0 only.
	static uint8 GetDefaultLightingChannelMask() { return 1; }
	ESceneDepthPriorityGroup GetDepthPriorityGroup(const FSceneView* /*View*/) const { return SDPG_World; }
	const FSceneInterface& GetScene() const { return *Scene; }
	FName GetOwnerName() const { return OwnerName; }
	FName GetResourceName() const { return ResourceName; }

	// The proxy never adds a draw (its subclass said so when making it): frames pass it by.
	bool DrawsNothing() const { return bDrawsNothing; }
	// The proxy's draws are the same in every one-view frame until it moves
	// or the scene's kept draws are marked stale (FSceneInterface): the
	// scene then makes them once and draws them again, instead of asking the
	// proxy every frame.
	bool KeepsMeshDraws() const { return bKeepsMeshDraws; }
	// A proxy keeping its draws whose draws read its placement only as their
	// elements' uniform buffer (every one the proxy's own) and their reverse
	// culling (the sign of its determinant): a move refreshes those two in
	// the kept draws instead of asking the proxy for them again.
	bool KeptDrawsFollowMoves() const { return bKeepsMeshDraws && bKeptDrawsFollowMoves; }
	// Null until the first draw after the proxy was made or moved (for
	// fetching it ahead of a draw: the uniform buffer is not made here).
	const FRHIUniformBuffer* GetUniformBufferIfMade() const { return UniformBuffer.GetReference(); }

protected:
	// For a subclass whose proxy, as made, has nothing to draw in any frame.
	void SetDrawsNothing() { bDrawsNothing = true; }
	// For a subclass whose GetDynamicMeshElements reads nothing of the views
	// but their number, and nothing that changes without the proxy being
	// moved or made again, unless it marks the scene's kept draws stale.
	void SetKeepsMeshDraws() { bKeepsMeshDraws = true; }
	// For a subclass that also keeps to what KeptDrawsFollowMoves says.
	void SetKeptDrawsFollowMoves() { bKeptDrawsFollowMoves = true; }

private:
	// What culling and drawing read every frame comes first, near the
	// object's start: a frame may read it for every primitive of a large scene.
	FBoxSphereBounds Bounds;
	mutable TUniformBufferRef<FPrimitiveUniformShaderParameters> UniformBuffer;
	bool bDrawsNothing = false;
	bool bKeepsMeshDraws = false;
	bool bKeptDrawsFollowMoves = false;
	bool bIsLocalToWorldDeterminantNegative = false;
	bool bShown = true;
	bool bCastShadow = true;
	bool bRenderInMainPass = true;
	bool bRenderCustomDepth = false;
	bool bSelected = false;
	bool bHovered = false;
	bool bReceivesDecals = true;
	bool bUseEditorDepthTest = true;
	uint8 LightingChannelMask = 1;
	int32 CustomDepthStencilValue = 0;
	FMatrix LocalToWorld = FMatrix::Identity;
	FBoxSphereBounds LocalBounds;
	const FSceneInterface* Scene;
	FName OwnerName;
	FName ResourceName;
};

namespace StandIn
{
// Draws one frame of Proxies for the views of Family into Collector: each
// proxy that a view draws (its view relevance) adds its dynamic draws for
// those views. Run it where the proxies may be read (the render thread).
void GatherDynamicMeshElements(const TArray<const FPrimitiveSceneProxy*>& Proxies, const FSceneViewFamily& Family, FMeshElementCollector& Collector);
// The same for one proxy.
void GatherDynamicMeshElements(const FPrimitiveSceneProxy& Proxy, const FSceneViewFamily& Family, FMeshElementCollector& Collector);
}
