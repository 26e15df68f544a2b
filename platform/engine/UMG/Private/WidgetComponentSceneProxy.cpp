/*
 * Builds a widget plane once, as four vertices and two triangles, and then hands each visible view
 * a mesh batch that points at it. The constructor fills the buffers, describes them to the vertex
 * factory and gets the factory initialised on the rendering thread. The batches refer to the
 * proxy's own buffers and factory instead of copying them, so the proxy has to outlive their use.
 */
#include "WidgetComponentSceneProxy.h"

#include "Components/WidgetComponent.h"
#include "Materials/MaterialInterface.h"
#include "Math/PackedNormal.h"
#include "Rendering/RenderingThread.h"

#include <cstring>

namespace
{
template <typename FElement>
FRHIVertexBuffer* MakeVertexBuffer(const FElement (&Elements)[4])
{
	// The array comes by reference, so sizeof covers all four elements and not a pointer.
	FRHIVertexBuffer* Buffer = FRHIVertexBuffer::Create(sizeof(Elements), BUF_Static);
	std::memcpy(Buffer->GetWritableData(), Elements, sizeof(Elements));
	return Buffer;
}
}

FWidgetComponentSceneProxy::FWidgetComponentSceneProxy(
	const UWidgetComponent* Component, const UMaterialInterface* InMaterial, FVector2D DrawSize, FVector2D Pivot, bool bInTwoSided)
	: FPrimitiveSceneProxy(Component), Material(InMaterial ? InMaterial->GetRenderProxy(false) : nullptr), bTwoSided(bInTwoSided)
{
	// Widget (x, y) lies at local (0, Pivot.X * W - x, Pivot.Y * H - y): corners top left, top right, bottom right, bottom left.
	const float Left = Pivot.X * DrawSize.X, Right = (Pivot.X - 1.0f) * DrawSize.X;
	const float Top = Pivot.Y * DrawSize.Y, Bottom = (Pivot.Y - 1.0f) * DrawSize.Y;
	const FVector Positions[4] = {FVector(0.0f, Left, Top), FVector(0.0f, Right, Top), FVector(0.0f, Right, Bottom), FVector(0.0f, Left, Bottom)};
	const FPackedNormal Front(FVector(1.0f, 0.0f, 0.0f));
	const FPackedNormal Normals[4] = {Front, Front, Front, Front};
	const FVector2D TexCoords[4] = {FVector2D(0.0f, 0.0f), FVector2D(1.0f, 0.0f), FVector2D(1.0f, 1.0f), FVector2D(0.0f, 1.0f)};
	// Wound as the scene's meshes are: the front face is the one seen from +X.
	const uint32 Indices[6] = {0, 2, 1, 0, 3, 2};
	PositionBuffer.VertexBufferRHI = MakeVertexBuffer(Positions);
	NormalBuffer.VertexBufferRHI = MakeVertexBuffer(Normals);
	TexCoordBuffer.VertexBufferRHI = MakeVertexBuffer(TexCoords);
	FRHIIndexBuffer* Index = FRHIIndexBuffer::Create(sizeof(uint32), sizeof(Indices), BUF_Static);
	std::memcpy(Index->GetWritableData(), Indices, sizeof(Indices));
	IndexBuffer.IndexBufferRHI = Index;
	FLocalVertexFactory::FDataType Data;
	Data.PositionComponent = FVertexStreamComponent(&PositionBuffer, 0, sizeof(FVector), VET_Float3);
	Data.TangentBasisComponents[1] = FVertexStreamComponent(&NormalBuffer, 0, sizeof(FPackedNormal), VET_PackedNormal);
	Data.TextureCoordinates.Add(FVertexStreamComponent(&TexCoordBuffer, 0, sizeof(FVector2D), VET_Float2));
	// The lambda holds the factory's address, so the proxy must still exist when a queued command
	// runs. It moves its captured data out, so it can do its work only once.
	auto Init = [Factory = &Factory, Data = std::move(Data)]() mutable {
		Factory->SetData(std::move(Data));
		Factory->InitResource();
	};
	// Already on the rendering thread, the work is done at once; from another thread it is queued.
	if (IsInRenderingThread())
		Init();
	else
		ENQUEUE_RENDER_COMMAND(InitWidgetQuadVertexFactory)(std::move(Init));
	if (!Material) SetDrawsNothing();
	// The draw reads only what the proxy holds: the material's parameters are read where it is drawn.
	SetKeepsMeshDraws();
}

FWidgetComponentSceneProxy::~FWidgetComponentSceneProxy()
{
	// Members are destroyed after this body, so the buffers the factory refers to still exist
	// while it is released.
	Factory.ReleaseResource();
}

void FWidgetComponentSceneProxy::GetDynamicMeshElements(
	const TArray<const FSceneView*>& Views, const FSceneViewFamily& /*ViewFamily*/, uint32 VisibilityMap, FMeshElementCollector& Collector) const
{
	if (!Material) return;
	for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
	{
		// One bit stands for one view: a map of binary 10 skips view 0 and draws view 1.
		if (!(VisibilityMap & (1u << ViewIndex))) continue;
		FMeshBatch& Mesh = Collector.AllocateMesh();
		Mesh.VertexFactory = &Factory;
		Mesh.MaterialRenderProxy = Material;
		Mesh.bDisableBackfaceCulling = bTwoSided;
		FMeshBatchElement& Element = Mesh.Elements[0];
		Element.IndexBuffer = &IndexBuffer;
		Element.FirstIndex = 0;
		Element.NumPrimitives = 2;
		Element.PrimitiveUniformBuffer = GetUniformBuffer();
		Collector.AddMesh(ViewIndex, Mesh);
	}
}
