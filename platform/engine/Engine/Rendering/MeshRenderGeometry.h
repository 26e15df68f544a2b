#pragma once

// FMeshRenderGeometry: a mesh shape made into what a draw reads: a vertex
// factory over three vertex buffers of their own (positions as 3 floats,
// normals packed, one channel of texture coordinates as 2 floats) and 32-bit
// indices, one triangle list. It is made once and never changed: what
// changes shape makes a new one, so a backend that uploads each buffer once
// sees the new buffers and uploads them. Shared by every proxy that draws it
// (held through a shared pointer); the last holder may let go on either
// thread, the render resources go on the render thread.

#include "Rendering/LocalVertexFactory.h"
#include "Rendering/MeshShape.h"

#include <memory>

class FMeshRenderGeometry
{
public:
	// Null for a shape without a triangle, or with a position that is not finite or an index beyond its vertices.
	static std::shared_ptr<const FMeshRenderGeometry> Make(const FMeshShape& Shape);

	explicit FMeshRenderGeometry(const FMeshShape& Shape);
	FMeshRenderGeometry(const FMeshRenderGeometry&) = delete;
	FMeshRenderGeometry& operator=(const FMeshRenderGeometry&) = delete;
	~FMeshRenderGeometry();

	const FLocalVertexFactory& GetVertexFactory() const { return Resources->Factory; }
	const FIndexBuffer& GetIndexBuffer() const { return Resources->Indices; }
	uint32 GetNumIndices() const { return NumIndices; }
	uint32 GetNumVertices() const { return NumVertices; }
	// Around every vertex, in the mesh's local space.
	const FBox& GetLocalBox() const { return LocalBox; }

private:
	struct FResources
	{
		FVertexBuffer Positions;
		FVertexBuffer Normals;
		FVertexBuffer TexCoords;
		FIndexBuffer Indices;
		FLocalVertexFactory Factory;
	};

	FResources* Resources;
	uint32 NumIndices = 0;
	uint32 NumVertices = 0;
	FBox LocalBox;
};
