/*
 * Copies a mesh shape into vertex and index buffers and points a vertex factory at them. Make
 * checks the shape and fills the buffers at once; MakeDeferred stores a shape maker that
 * MakeBuffers runs later, with the same check. Both set up the factory at construction. The
 * buffers and the factory sit in one heap block, so that queued render commands can reach it by
 * pointer and its deletion can wait for the render thread.
 */
#include "Rendering/MeshRenderGeometry.h"

#include "Rendering/RenderingThread.h"

#include <cmath>
#include <cstring>

namespace
{
template <typename ElementType>
FRHIVertexBuffer* MakeVertexBuffer(const std::vector<ElementType>& Elements)
{
	const uint32 Size = static_cast<uint32>(Elements.size() * sizeof(ElementType));
	FRHIVertexBuffer* Buffer = FRHIVertexBuffer::Create(Size, BUF_Static);
	std::memcpy(Buffer->GetWritableData(), Elements.data(), Size);
	return Buffer;
}

bool IsDrawable(const FMeshShape& Shape)
{
	// Normals and texture coordinates are read by the same index as positions, so the three lists
	// must be equally long.
	if (Shape.NumTriangles() == 0 || Shape.Normals.size() != Shape.Positions.size() || Shape.UVs.size() != Shape.Positions.size()) return false;
	// A segment or bounds that is not finite would give bounds that no culling can place.
	for (const FVector& Position : Shape.Positions)
	{
		if (!std::isfinite(Position.X) || !std::isfinite(Position.Y) || !std::isfinite(Position.Z)) return false;
	}
	const uint32 NumVertices = static_cast<uint32>(Shape.Positions.size());
	for (const uint32 Index : Shape.Indices)
	{
		// With 4 vertices the largest index accepted is 3.
		if (Index >= NumVertices) return false;
	}
	return true;
}
}

std::shared_ptr<const FMeshRenderGeometry> FMeshRenderGeometry::Make(const FMeshShape& Shape)
{
	if (!IsDrawable(Shape)) return nullptr;
	return std::make_shared<const FMeshRenderGeometry>(Shape);
}

std::shared_ptr<const FMeshRenderGeometry> FMeshRenderGeometry::MakeDeferred(
	uint32 NumVertices, uint32 NumIndices, std::function<FMeshShape()> MakeShape)
{
	if (NumVertices == 0 || NumIndices < 3 || !MakeShape) return nullptr;
	return std::make_shared<const FMeshRenderGeometry>(NumVertices, NumIndices, std::move(MakeShape));
}

FMeshRenderGeometry::FMeshRenderGeometry(const FMeshShape& Shape)
	: Resources(new FResources()), NumIndices(static_cast<uint32>(Shape.Indices.size())), NumVertices(static_cast<uint32>(Shape.Positions.size()))
{
	FillBuffers(Shape);
	SetFactoryData();
}

FMeshRenderGeometry::FMeshRenderGeometry(uint32 InNumVertices, uint32 InNumIndices, std::function<FMeshShape()> MakeShape)
	: Resources(new FResources()), NumIndices(InNumIndices), NumVertices(InNumVertices), ShapeMaker(std::move(MakeShape))
{
	SetFactoryData();
}

void FMeshRenderGeometry::MakeBuffers() const
{
	if (!ShapeMaker) return;
	// Moved out and cleared before it runs, so the maker is called at most once, even when its
	// shape is refused, and what it captured is freed on return.
	const std::function<FMeshShape()> Maker = std::move(ShapeMaker);
	ShapeMaker = nullptr;
	const FMeshShape Shape = Maker();
	// The counts were fixed at construction and may already be in recorded draws: 6 indices
	// promised and 3 made leaves the buffers unset and HasBuffers false.
	if (Shape.Positions.size() != NumVertices || Shape.Indices.size() != NumIndices || !IsDrawable(Shape)) return;
	FillBuffers(Shape);
}

void FMeshRenderGeometry::FillBuffers(const FMeshShape& Shape) const
{
	static_assert(sizeof(FVector) == 12 && sizeof(FVector2D) == 8 && sizeof(FPackedNormal) == 4, "the vertex streams rely on these widths");
	LocalBox = Shape.GetBox();
	std::vector<FPackedNormal> Packed;
	Packed.reserve(Shape.Normals.size());
	for (const FVector& Normal : Shape.Normals) Packed.emplace_back(Normal);
	Resources->Positions.VertexBufferRHI = MakeVertexBuffer(Shape.Positions);
	Resources->Normals.VertexBufferRHI = MakeVertexBuffer(Packed);
	Resources->TexCoords.VertexBufferRHI = MakeVertexBuffer(Shape.UVs);
	const uint32 IndexBytes = NumIndices * sizeof(uint32);
	FRHIIndexBuffer* Indices = FRHIIndexBuffer::Create(sizeof(uint32), IndexBytes, BUF_Static);
	std::memcpy(Indices->GetWritableData(), Shape.Indices.data(), IndexBytes);
	// Set last: HasBuffers tests this one, so the vertex buffers are in place when it answers
	// true.
	Resources->Indices.IndexBufferRHI = Indices;
}

void FMeshRenderGeometry::SetFactoryData()
{
	// The streams name the buffers, not their contents: a deferred geometry's draws can be recorded before they are made.
	FLocalVertexFactory::FDataType Data;
	// Tangent X, colour and light map stay without a buffer, so the factory's declaration gets
	// three elements: position, normal and one texture coordinate.
	Data.PositionComponent = FVertexStreamComponent(&Resources->Positions, 0, sizeof(FVector), VET_Float3);
	Data.TangentBasisComponents[1] = FVertexStreamComponent(&Resources->Normals, 0, sizeof(FPackedNormal), VET_PackedNormal);
	Data.TextureCoordinates.Add(FVertexStreamComponent(&Resources->TexCoords, 0, sizeof(FVector2D), VET_Float2));
	// SetData checks for the render thread. The queued command captures Resources, not this, as
	// the geometry may be gone by the time it runs.
	if (IsInRenderingThread())
	{
		Resources->Factory.SetData(std::move(Data));
	}
	else
	{
		// Queued ahead of any draw of a proxy made with it.
		ENQUEUE_RENDER_COMMAND(InitMeshRenderGeometry)
		([Target = Resources, Data = std::move(Data)]() mutable { Target->Factory.SetData(std::move(Data)); });
	}
}

FMeshRenderGeometry::~FMeshRenderGeometry()
{
	if (IsInRenderingThread())
	{
		delete Resources;
		return;
	}
	// Behind the queued draws that may still read it.
	ENQUEUE_RENDER_COMMAND(ReleaseMeshRenderGeometry)([Target = Resources]() { delete Target; });
}
