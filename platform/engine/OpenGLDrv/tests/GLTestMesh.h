/*
 * Turns vertex and index arrays in memory into one drawable batch. The constructor copies them
 * into static buffers and binds positions and normals to the vertex factory; each collection pass
 * then hands out a batch pointing at those same members. The proxy must therefore stay alive and
 * in place while its batches are in use.
 */
#pragma once

// A primitive's proxy for the picture tests: one mesh of its own positions,
// normals and 32-bit indices (the engine's front faces clockwise as seen),
// drawn with one material.

#include "Materials/MaterialInterface.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"

#include <cstring>
#include <type_traits>
#include <vector>

class FTestMeshProxy : public FPrimitiveSceneProxy
{
public:
	// bTwoSided: both faces drawn (no back-face culling).
	FTestMeshProxy(const UPrimitiveComponent* Component, UMaterialInterface* InMaterial, const std::vector<FVector>& Positions,
		const std::vector<FPackedNormal>& Normals, const std::vector<uint32>& Indices, bool bInTwoSided = false)
		: FPrimitiveSceneProxy(Component), Material(InMaterial), NumIndices(uint32(Indices.size())), bTwoSided(bInTwoSided)
	{
		PositionBuffer.VertexBufferRHI = Upload<FRHIVertexBuffer>(Positions);
		NormalBuffer.VertexBufferRHI = Upload<FRHIVertexBuffer>(Normals);
		IndexBuffer.IndexBufferRHI = Upload<FRHIIndexBuffer>(Indices);
		FLocalVertexFactory::FDataType Data;
		Data.PositionComponent = FVertexStreamComponent(&PositionBuffer, 0, sizeof(FVector), VET_Float3);
		// Normals go into slot 1 of the tangent basis; slot 0 is left unset, as no tangents are
		// supplied.
		Data.TangentBasisComponents[1] = FVertexStreamComponent(&NormalBuffer, 0, sizeof(FPackedNormal), VET_PackedNormal);
		Factory.SetData(Data);
	}

	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector& Collector) const override
	{
		// Bit 0 stands for view 0, the one view the batch is added to below; without a material
		// nothing is drawn.
		if (!(VisibilityMap & 1u) || !Material) return;
		FMeshBatch& Batch = Collector.AllocateMesh();
		Batch.VertexFactory = &Factory;
		Batch.MaterialRenderProxy = Material->GetRenderProxy(false);
		Batch.bDisableBackfaceCulling = bTwoSided;
		Batch.Elements[0].IndexBuffer = &IndexBuffer;
		// Triangle list: 36 indices give 12 triangles, and a leftover one or two are dropped by
		// the division.
		Batch.Elements[0].NumPrimitives = NumIndices / 3;
		Batch.Elements[0].PrimitiveUniformBuffer = GetUniformBuffer();
		Collector.AddMesh(0, Batch);
	}

private:
	template <typename BufferType, typename ElementType>
	static BufferType* Upload(const std::vector<ElementType>& Elements)
	{
		const uint32 Size = uint32(Elements.size() * sizeof(ElementType));
		BufferType* Buffer = nullptr;
		// Must be resolved at compile time: the two buffer pointer types differ, so the untaken
		// assignment would not compile. Index buffers also take a stride, 4 bytes for uint32.
		if constexpr (std::is_same_v<BufferType, FRHIIndexBuffer>)
			Buffer = FRHIIndexBuffer::Create(sizeof(ElementType), Size, BUF_Static);
		else
			Buffer = FRHIVertexBuffer::Create(Size, BUF_Static);
		std::memcpy(Buffer->GetWritableData(), Elements.data(), Size);
		return Buffer;
	}

	UMaterialInterface* Material;
	FVertexBuffer PositionBuffer;
	FVertexBuffer NormalBuffer;
	FIndexBuffer IndexBuffer;
	// Declared after the buffers it refers to, so it is destroyed before them.
	FLocalVertexFactory Factory;
	uint32 NumIndices;
	bool bTwoSided;
};
