#pragma once

// FMeshBatch: one draw: a vertex factory, a material and the index ranges
// (elements) to draw with them.

#include "Rendering/RenderResource.h"

class FMaterialRenderProxy;
class FVertexFactory;

enum EPrimitiveType
{
	PT_TriangleList,
	PT_TriangleStrip,
	PT_LineList,
	PT_PointList
};

enum ESceneDepthPriorityGroup
{
	SDPG_World,
	SDPG_Foreground
};

struct FMeshBatchElement
{
	const FIndexBuffer* IndexBuffer = nullptr;
	FUniformBufferRHIRef PrimitiveUniformBuffer;
	uint32 FirstIndex = 0;
	uint32 NumPrimitives = 0;
	uint32 NumInstances = 1;
	uint32 MinVertexIndex = 0;
	uint32 MaxVertexIndex = 0;
};

struct FMeshBatch
{
	// One element to start with, as most draws need, held inside the batch:
	// a frame may record a batch for every primitive of a large scene.
	TArray<FMeshBatchElement, TInlineAllocator<1>> Elements{FMeshBatchElement()};
	const FVertexFactory* VertexFactory = nullptr;
	const FMaterialRenderProxy* MaterialRenderProxy = nullptr;
	bool bWireframe = false;
	bool ReverseCulling = false;
	bool bDisableBackfaceCulling = false;
	bool CastShadow = true;
	bool bUseAsOccluder = true;
	bool bCanApplyViewModeOverrides = false;
	EPrimitiveType Type = PT_TriangleList;
	ESceneDepthPriorityGroup DepthPriorityGroup = SDPG_World;
	int8 LODIndex = 0;

	int32 GetNumPrimitives() const
	{
		int32 Count = 0;
		for (const FMeshBatchElement& Element : Elements) Count += int32(Element.NumPrimitives * Element.NumInstances);
		return Count;
	}
};
