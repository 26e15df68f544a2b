#include "QuarelGeometry.h"

#include "Rendering/RenderingThread.h"

void FQuarelVertexFactory::Init(FQuarelFactoryBuffers Buffers)
{
	// In immediate mode every thread counts as the render thread, so the data
	// is then set at once as well.
	if (IsInRenderingThread())
	{
		Init_RenderThread(std::move(Buffers));
	}
	else if (QuarelRendering::ShouldQueueRenderWork())
	{
		ENQUEUE_RENDER_COMMAND(InitQuarelMeshVertexFactory)
		([Factory = this, Buffers = std::move(Buffers)]() mutable { Factory->Init_RenderThread(std::move(Buffers)); });
	}
	else
	{
		Init_RenderThread(std::move(Buffers));
	}
}

void FQuarelVertexFactory::Init_RenderThread(FQuarelFactoryBuffers Buffers)
{
	FDataType NewData;
	NewData.PositionComponent = FVertexStreamComponent(Buffers.VertexBuffer, 0, sizeof(FVector), VET_Float3);
	NewData.TangentBasisComponents[0] = FVertexStreamComponent(Buffers.TangentBuffer, 0, sizeof(FPackedNormal), VET_PackedNormal);
	NewData.TangentBasisComponents[1] = FVertexStreamComponent(Buffers.NormalBuffer, 0, sizeof(FPackedNormal), VET_PackedNormal);
	// The engine's local factory has four texture-coordinate inputs; further
	// channels are not bound.
	const int32 NumChannels = FMath::Min(Buffers.UVBuffers.Num(), FLocalVertexFactory::MaxTexCoords);
	for (int32 Channel = 0; Channel < NumChannels; ++Channel)
	{
		NewData.TextureCoordinates.Add(FVertexStreamComponent(Buffers.UVBuffers[Channel], 0, sizeof(FVector2D), VET_Float2));
	}
	SetData(std::move(NewData));
}

FQuarelGeometry::FQuarelGeometry() : VertexFactory(new FQuarelVertexFactory())
{
}

FQuarelGeometry::~FQuarelGeometry()
{
	if (QuarelRendering::ShouldQueueRenderWork())
	{
		ENQUEUE_RENDER_COMMAND(ReleaseQuarelMeshVertexFactory)
		([Factory = VertexFactory] {
			Factory->ReleaseResource();
			delete Factory;
		});
	}
	else
	{
		VertexFactory->ReleaseResource();
		delete VertexFactory;
	}
	// Tables whose last reference goes here queue their buffer release behind the factory's.
	IndexTable.Reset();
	UVTables.Empty();
	TangentTable.Reset();
	NormalTable.Reset();
	VertexTable.Reset();
}

namespace
{
template <typename TableType>
bool CoversVertices(const TSharedPtr<TableType>& Table, int32 NumVertices)
{
	return Table && Table->Elements.Num() >= NumVertices;
}
}

bool FQuarelGeometry::IsValidGeometry() const
{
	const int32 NumVertices = GetNumVertices();
	if (NumVertices == 0 || GetNumIndices() == 0) return false;
	if (!CoversVertices(NormalTable, NumVertices)) return false;
	// A missing tangent table is completed by InitVertexFactory; a given one must fit.
	if (TangentTable && TangentTable->Elements.Num() < NumVertices) return false;
	for (const TSharedPtr<FQuarelUVTable>& UVTable : UVTables)
	{
		if (!CoversVertices(UVTable, NumVertices)) return false;
	}
	// Every index in [0, NumVertices), in one pass without an early exit:
	// bad tables are rare, and a branch per index costs more than the test.
	const uint32 End = static_cast<uint32>(NumVertices);
	bool bAllInRange = true;
	for (const int32 Index : IndexTable->Elements) bAllInRange &= static_cast<uint32>(Index) < End;
	return bAllInRange;
}

void FQuarelGeometry::InitVertexFactory()
{
	if (!VertexTable || !NormalTable) return;
	for (const TSharedPtr<FQuarelUVTable>& UVTable : UVTables)
	{
		if (!UVTable) return;
	}
	if (!TangentTable)
	{
		TangentTable = MakeShared<FQuarelNormalTable>();
		TangentTable->FillZero(VertexTable->Elements.Num());
		TangentTable->InitBuffer();
	}

	FQuarelFactoryBuffers Buffers;
	Buffers.VertexBuffer = VertexTable->GetBuffer();
	Buffers.NormalBuffer = NormalTable->GetBuffer();
	Buffers.TangentBuffer = TangentTable->GetBuffer();
	for (const TSharedPtr<FQuarelUVTable>& UVTable : UVTables)
	{
		Buffers.UVBuffers.Add(UVTable->GetBuffer());
	}
	VertexFactory->Init(std::move(Buffers));
	BeginInitResource(VertexFactory);
}
