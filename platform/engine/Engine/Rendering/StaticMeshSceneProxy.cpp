/*
 * Turns a component's geometry and slot 0 material into one triangle-list batch for each visible
 * view. The constructor settles the material proxy and its relevance; the drawing and relevance
 * methods only read what it stored, so a changed material needs a new proxy.
 */
#include "Rendering/StaticMeshSceneProxy.h"

#include "Components/MeshComponent.h"
#include "Materials/Material.h"

FStaticMeshSceneProxy::FStaticMeshSceneProxy(const UMeshComponent* Component, std::shared_ptr<const FMeshRenderGeometry> InGeometry)
	: FPrimitiveSceneProxy(Component), Geometry(std::move(InGeometry))
{
	const UMaterialInterface* Material = Component ? Component->GetMaterial(0) : nullptr;
	if (!Material) Material = UMaterial::GetDefaultMaterial(MD_Surface);
	if (Material)
	{
		MaterialProxy = Material->GetRenderProxy(IsSelected(), false);
		MaterialRelevance = Material->GetRelevance_Concurrent(GetScene().GetFeatureLevel());
	}
	// The same condition that makes GetDynamicMeshElements return early; the flag lets culling
	// pass the proxy by before testing its bounds.
	if (!Geometry || !MaterialProxy) SetDrawsNothing();
	SetKeepsMeshDraws();
}

void FStaticMeshSceneProxy::GetDynamicMeshElements(
	const TArray<const FSceneView*>& Views, const FSceneViewFamily& /*ViewFamily*/, uint32 VisibilityMap, FMeshElementCollector& Collector) const
{
	if (!Geometry || !MaterialProxy) return;
	for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
	{
		// Bit N stands for view N: a map of binary 10 skips view 0 and draws for view 1.
		if (!(VisibilityMap & (1u << ViewIndex))) continue;
		FMeshBatch& Mesh = Collector.AllocateMesh();
		FMeshBatchElement& Element = Mesh.Elements[0];
		Element.IndexBuffer = &Geometry->GetIndexBuffer();
		Element.PrimitiveUniformBuffer = GetUniformBuffer();
		Element.FirstIndex = 0;
		Element.NumPrimitives = Geometry->GetNumIndices() / 3;
		Element.MinVertexIndex = 0;
		// The range is inclusive: 24 vertices give 0 to 23.
		Element.MaxVertexIndex = Geometry->GetNumVertices() - 1;
		Mesh.VertexFactory = &Geometry->GetVertexFactory();
		Mesh.MaterialRenderProxy = MaterialProxy;
		// A mirroring transform reverses the triangles' winding, so the culled side has to change
		// with it.
		Mesh.ReverseCulling = IsLocalToWorldDeterminantNegative();
		Mesh.Type = PT_TriangleList;
		Mesh.DepthPriorityGroup = SDPG_World;
		Collector.AddMesh(ViewIndex, Mesh);
	}
}

FPrimitiveViewRelevance FStaticMeshSceneProxy::GetViewRelevance(const FSceneView* View) const
{
	FPrimitiveViewRelevance Result = FPrimitiveSceneProxy::GetViewRelevance(View);
	MaterialRelevance.SetPrimitiveViewRelevance(Result);
	return Result;
}
