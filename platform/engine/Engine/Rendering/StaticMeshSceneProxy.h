#pragma once

// FStaticMeshSceneProxy: draws a mesh component's render geometry (a
// static mesh's own, shared with every component that uses the mesh, or a
// spline mesh's bent copy) with the material of slot 0, or the engine's
// default surface material when the slot is empty. The geometry is one
// section, so further slots are not drawn. Its draws change only with a
// new proxy, so the scene keeps them.

#include "Materials/MaterialRelevance.h"
#include "Rendering/MeshRenderGeometry.h"
#include "Rendering/PrimitiveSceneProxy.h"

class UMeshComponent;

class FStaticMeshSceneProxy : public FPrimitiveSceneProxy
{
public:
	// Geometry may be null: the proxy then draws nothing.
	FStaticMeshSceneProxy(const UMeshComponent* Component, std::shared_ptr<const FMeshRenderGeometry> InGeometry);

	void GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap,
		FMeshElementCollector& Collector) const override;
	FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const override;
	bool CanBeOccluded() const override { return !MaterialRelevance.bDisableDepthTest; }
	uint32 GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }
	void MakeDeferredBuffers() const override
	{
		if (Geometry) Geometry->MakeBuffers();
	}

	const FMeshRenderGeometry* GetGeometry() const { return Geometry.get(); }

private:
	std::shared_ptr<const FMeshRenderGeometry> Geometry;
	const FMaterialRenderProxy* MaterialProxy = nullptr;
	FMaterialRelevance MaterialRelevance;
};
