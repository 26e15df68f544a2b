#pragma once

// The geometry of one mesh section: shared references to the tables it
// draws, its local box, and its own vertex factory bound to the tables'
// buffers. Several geometries may share tables; each has its own factory.

#include "CoreMinimal.h"
#include "QuarelTables.h"
#include "Rendering/LocalVertexFactory.h"

// The buffers a vertex factory binds, in stream order.
struct FQuarelFactoryBuffers
{
	FVertexBuffer* VertexBuffer = nullptr;
	FVertexBuffer* NormalBuffer = nullptr;
	FVertexBuffer* TangentBuffer = nullptr;
	// Texture-coordinate channels, channel 0 first.
	TArray<const FVertexBuffer*> UVBuffers;
};

// The engine's local vertex factory over the tables: positions, packed
// tangent X and tangent Z (the normal), and up to four texture-coordinate
// channels; no light-map coordinates, no vertex colour.
class FQuarelVertexFactory : public FLocalVertexFactory
{
public:
	// Sets the streams on the render thread; callable from any thread
	// ("InitQuarelMeshVertexFactory" when it has to be queued).
	void Init(FQuarelFactoryBuffers Buffers);
	// Render thread only.
	void Init_RenderThread(FQuarelFactoryBuffers Buffers);
};

class FQuarelGeometry
{
public:
	FQuarelGeometry();
	FQuarelGeometry(const FQuarelGeometry&) = delete;
	FQuarelGeometry& operator=(const FQuarelGeometry&) = delete;
	// Queues the factory's release ("ReleaseQuarelMeshVertexFactory") before
	// any table it binds can queue its own.
	virtual ~FQuarelGeometry();

	int32 GetNumVertices() const { return VertexTable ? VertexTable->Elements.Num() : 0; }
	int32 GetNumIndices() const { return IndexTable ? IndexTable->Elements.Num() : 0; }

	// Whether the section can be drawn and collided with. The tables come from
	// a file, so besides a non-empty vertex and index table this requires a
	// normal table, every index inside the vertex table, and normal, tangent
	// and texture-coordinate tables at least as long as the vertex table.
	bool IsValidGeometry() const;

	// Completes a missing tangent table with zeros and initialises the vertex
	// factory; call once, after the tables are set. Without a vertex or a
	// normal table there is nothing to bind and the factory stays
	// uninitialised (such a geometry is not valid).
	void InitVertexFactory();

	FQuarelVertexFactory* GetVertexFactory() const { return VertexFactory; }

	TSharedPtr<FQuarelVertexTable> VertexTable;
	// Bound as tangent Z.
	TSharedPtr<FQuarelNormalTable> NormalTable;
	// Bound as tangent X; all zero when the section has none.
	TSharedPtr<FQuarelNormalTable> TangentTable;
	// Element i is texture channel i.
	TArray<TSharedPtr<FQuarelUVTable>> UVTables;
	TSharedPtr<FQuarelIndexTable> IndexTable;

private:
	FQuarelVertexFactory* VertexFactory;

public:
	// The section's local box; zero and not valid until its filler sets it.
	FBox Bounds;
};
