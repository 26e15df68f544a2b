#pragma once

// FMeshRenderGeometry: a mesh shape made into what a draw reads: a vertex
// factory over three vertex buffers of their own (positions as 3 floats,
// normals packed, one channel of texture coordinates as 2 floats) and 32-bit
// indices, one triangle list. It is made once and never changed: what
// changes shape makes a new one, so a backend that uploads each buffer once
// sees the new buffers and uploads them. Shared by every proxy that draws it
// (held through a shared pointer); the last holder may let go on either
// thread, the render resources go on the render thread.
//
// A deferred geometry (MakeDeferred) knows its counts and how to make its
// shape, and makes the shape into its buffers only when their contents are
// first read (MakeBuffers): a frame that records its draws without drawing
// pixels does not pay for a shape it never shows (the arc of a teleporter
// is made again every frame).

#include "Rendering/LocalVertexFactory.h"
#include "Rendering/MeshShape.h"

#include <functional>
#include <memory>

class FMeshRenderGeometry
{
public:
	// Null for a shape without a triangle, or with a position that is not finite or an index beyond its vertices.
	static std::shared_ptr<const FMeshRenderGeometry> Make(const FMeshShape& Shape);

	// NumVertices and NumIndices are what MakeShape will give; a shape that differs from them, or that Make would
	// refuse, leaves the buffers without contents, and nothing of the geometry is drawn. Null without a triangle.
	static std::shared_ptr<const FMeshRenderGeometry> MakeDeferred(uint32 NumVertices, uint32 NumIndices, std::function<FMeshShape()> MakeShape);

	explicit FMeshRenderGeometry(const FMeshShape& Shape);
	FMeshRenderGeometry(uint32 InNumVertices, uint32 InNumIndices, std::function<FMeshShape()> MakeShape);
	FMeshRenderGeometry(const FMeshRenderGeometry&) = delete;
	FMeshRenderGeometry& operator=(const FMeshRenderGeometry&) = delete;
	~FMeshRenderGeometry();

	// Game thread, before a reader of the buffers' contents (a picture) looks at them; at once for a geometry
	// that is not deferred, and after the first call.
	void MakeBuffers() const;
	// False for a deferred geometry until MakeBuffers, and for one whose shape was refused.
	bool HasBuffers() const { return Resources->Indices.IndexBufferRHI.IsValid(); }

	const FLocalVertexFactory& GetVertexFactory() const { return Resources->Factory; }
	const FIndexBuffer& GetIndexBuffer() const { return Resources->Indices; }
	uint32 GetNumIndices() const { return NumIndices; }
	uint32 GetNumVertices() const { return NumVertices; }
	// Around every vertex, in the mesh's local space (made with the buffers: invalid before, or without them).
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

	void SetFactoryData();
	void FillBuffers(const FMeshShape& Shape) const;

	FResources* Resources;
	uint32 NumIndices = 0;
	uint32 NumVertices = 0;
	mutable FBox LocalBox;
	// Set until the buffers of a deferred geometry are made.
	mutable std::function<FMeshShape()> ShapeMaker;
};
