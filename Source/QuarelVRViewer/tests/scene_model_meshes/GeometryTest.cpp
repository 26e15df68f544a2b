/*
 * Checks when a mesh geometry counts as drawable, which streams its vertex factory binds, and in
 * what order its render resources are set up and released. A geometry is assembled from shared
 * tables, and InitVertexFactory then connects their buffers to the factory. The render command log
 * serves as the record of order, so tests clear it just before the step they examine. The threaded
 * tests flush the queue before reading results and stop the thread before checking them.
 */
#include "MeshFixtures.h"
#include "Rendering/RenderCommandLog.h"
#include "Rendering/RenderingThread.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace MeshFixtures;

// Geometry from a file is untrusted: each broken case must be refused, not drawn.
TEST(MeshGeometry, ValidityOfGeometryFromAFile)
{
	struct FCase
	{
		const char* Name;
		// Changes one thing in an otherwise complete triangle, so a refusal can be traced to that
		// change.
		std::function<void(FQuarelGeometry&)> Break;
		bool bValid;
	};
	const FCase Cases[] = {
		{"a complete triangle", [](FQuarelGeometry&) {}, true},
		{"no vertex table", [](FQuarelGeometry& G) { G.VertexTable.Reset(); }, false},
		{"no index table", [](FQuarelGeometry& G) { G.IndexTable.Reset(); }, false},
		{"empty index table", [](FQuarelGeometry& G) { G.IndexTable = MakeIndexTable({}); }, false},
		{"empty vertex table", [](FQuarelGeometry& G) { G.VertexTable = MakeVertexTable({}); }, false},
		{"index past the vertex table",
			[](FQuarelGeometry& G) {
				// Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
				G.IndexTable = MakeIndexTable({0, 1, 3});
			},
			false},
		{"index that reads as negative",
			[](FQuarelGeometry& G) {
				// Stored as a signed -1, this index would pass a test against the upper limit
				// alone.
				G.IndexTable = MakeIndexTable({0, 1, 0xFFFFFFFFu});
			},
			false},
		{"no normal table", [](FQuarelGeometry& G) { G.NormalTable.Reset(); }, false},
		{"normal table shorter than the vertices", [](FQuarelGeometry& G) { G.NormalTable = MakeNormalTable(2); }, false},
		{"tangent table shorter than the vertices", [](FQuarelGeometry& G) { G.TangentTable = MakeNormalTable(1); }, false},
		{"texture channel shorter than the vertices", [](FQuarelGeometry& G) { G.UVTables.Add(MakeUVTable(2)); }, false},
		{"texture channel missing", [](FQuarelGeometry& G) { G.UVTables.Add(nullptr); }, false},
		{"longer tables than needed", [](FQuarelGeometry& G) { G.NormalTable = MakeNormalTable(9); }, true},
		{"an incomplete last triangle",
			[](FQuarelGeometry& G) {
				// Four indices hold one whole triangle and one left over, and the remainder does
				// not make the geometry invalid.
				G.IndexTable = MakeIndexTable({0, 1, 2, 2});
			},
			true},
	};
	for (const FCase& Case : Cases)
	{
		TSharedPtr<FQuarelGeometry> Geometry = MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
		// Tangents are optional: the unchanged case has none and must still be valid. The case
		// with a tangent table that is too short puts one back.
		Geometry->TangentTable.Reset();
		Case.Break(*Geometry);
		EXPECT_EQ(Geometry->IsValidGeometry(), Case.bValid) << Case.Name;
	}
}

TEST(MeshGeometry, CountsWithoutTables)
{
	FQuarelGeometry Geometry;
	EXPECT_EQ(Geometry.GetNumVertices(), 0);
	EXPECT_EQ(Geometry.GetNumIndices(), 0);
	EXPECT_FALSE(Geometry.IsValidGeometry());
	EXPECT_FALSE(Geometry.Bounds.IsValid);
}

TEST(MeshGeometry, MissingTangentsBecomeAZeroTableQueuedBeforeTheFactory)
{
	TSharedPtr<FQuarelGeometry> Geometry = MakeShared<FQuarelGeometry>();
	Geometry->VertexTable = MakeVertexTable({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
	Geometry->NormalTable = MakeNormalTable(4);
	Geometry->IndexTable = MakeIndexTable({0, 1, 2});
	// Making the tables already logs their buffer set-up, so the log is cleared here to leave just
	// what InitVertexFactory queues.
	StandIn::ClearRenderCommandLog();
	Geometry->InitVertexFactory();

	ASSERT_TRUE(Geometry->TangentTable);
	// The filler table needs one tangent per vertex, four here, even though the indices use three
	// of them.
	ASSERT_EQ(Geometry->TangentTable->Elements.Num(), 4);
	for (const FPackedNormal& Tangent : Geometry->TangentTable->Elements) EXPECT_EQ(Tangent, FPackedNormal(0, 0, 0, 0));
	const TArray<FRenderCommandRecord> Log = StandIn::GetRenderCommandLog();
	ASSERT_EQ(Log.Num(), 2);
	EXPECT_EQ(Log[0].Detail, FString(TEXT("FVertexBuffer"))) << "the tangent buffer first";
	EXPECT_EQ(Log[1].Detail, FString(Geometry->GetVertexFactory()->GetFriendlyName()));
	EXPECT_TRUE(Geometry->GetVertexFactory()->IsInitialized());
	EXPECT_TRUE(Geometry->TangentTable->GetBuffer()->IsInitialized());
	EXPECT_TRUE(Geometry->IsValidGeometry());
}

TEST(MeshGeometry, FactoryBindsTheTableStreams)
{
	TSharedPtr<FQuarelGeometry> Geometry = MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
	Geometry->UVTables.Add(MakeUVTable(3));
	Geometry->InitVertexFactory();
	const FLocalVertexFactory::FDataType& Data = Geometry->GetVertexFactory()->GetData();

	EXPECT_EQ(Data.PositionComponent.VertexBuffer, Geometry->VertexTable->GetBuffer());
	// Strides are the element sizes in bytes: 12 for three floats, 4 for a packed normal and 8 for
	// two floats.
	EXPECT_EQ(Data.PositionComponent.Stride, 12u);
	EXPECT_EQ(Data.PositionComponent.Type, VET_Float3);
	// Slot 0 of the tangent basis is the tangent and slot 1 the normal. Swapping them would still
	// pass the stride and type checks below, so the buffers are compared too.
	EXPECT_EQ(Data.TangentBasisComponents[0].VertexBuffer, Geometry->TangentTable->GetBuffer());
	EXPECT_EQ(Data.TangentBasisComponents[1].VertexBuffer, Geometry->NormalTable->GetBuffer());
	for (const FVertexStreamComponent& Tangent : Data.TangentBasisComponents)
	{
		EXPECT_EQ(Tangent.Stride, 4u);
		EXPECT_EQ(Tangent.Type, VET_PackedNormal);
	}
	// One channel was added above and two are expected, so the fixture geometry already comes with
	// one.
	ASSERT_EQ(Data.TextureCoordinates.Num(), 2);
	for (int32 Channel = 0; Channel < 2; ++Channel)
	{
		EXPECT_EQ(Data.TextureCoordinates[Channel].VertexBuffer, Geometry->UVTables[Channel]->GetBuffer()) << Channel;
		EXPECT_EQ(Data.TextureCoordinates[Channel].Stride, 8u);
		EXPECT_EQ(Data.TextureCoordinates[Channel].Type, VET_Float2);
	}
	EXPECT_EQ(Data.LightMapCoordinateComponent.VertexBuffer, nullptr);
	EXPECT_EQ(Data.ColorComponent.VertexBuffer, nullptr);
}

TEST(MeshGeometry, AtMostFourTextureChannelsAreBound)
{
	TSharedPtr<FQuarelGeometry> Geometry = MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
	for (int32 I = 0; I < 5; ++I) Geometry->UVTables.Add(MakeUVTable(3));
	Geometry->InitVertexFactory();
	// The five added channels join the one already present, and those beyond the fourth are left
	// unbound.
	EXPECT_EQ(Geometry->GetVertexFactory()->GetData().TextureCoordinates.Num(), 4);
}

TEST(MeshGeometry, WithoutNormalsTheFactoryStaysUninitialised)
{
	TSharedPtr<FQuarelGeometry> Geometry = MakeShared<FQuarelGeometry>();
	Geometry->VertexTable = MakeVertexTable({0, 0, 0});
	Geometry->IndexTable = MakeIndexTable({0, 0, 0});
	// The missing normal table makes this return before it creates a tangent table or initialises
	// the factory.
	Geometry->InitVertexFactory();
	EXPECT_FALSE(Geometry->GetVertexFactory()->IsInitialized());
	EXPECT_FALSE(Geometry->TangentTable) << "nothing is made for a geometry that cannot be drawn";
}

TEST(MeshGeometry, ThreadedRenderingQueuesTheFactoryAndReleasesItBeforeItsTables)
{
	StartRenderingThread();
	TSharedPtr<FQuarelGeometry> Geometry = MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
	FlushRenderingCommands();
	const TArray<FString> InitNames = StandIn::GetRenderCommandNames();
	EXPECT_TRUE(InitNames.Contains(TEXT("InitQuarelMeshVertexFactory")));
	EXPECT_TRUE(Geometry->GetVertexFactory()->IsInitialized());
	EXPECT_EQ(Geometry->GetVertexFactory()->GetData().PositionComponent.VertexBuffer, Geometry->VertexTable->GetBuffer());

	StandIn::ClearRenderCommandLog();
	// Dropping the geometry queues the releases. The factory has to go first because its streams
	// refer to the tables' buffers.
	Geometry.Reset();
	FlushRenderingCommands();
	const TArray<FString> ReleaseNames = StandIn::GetRenderCommandNames();
	StopRenderingThread();
	ASSERT_GE(ReleaseNames.Num(), 2);
	EXPECT_EQ(ReleaseNames[0], FString(TEXT("ReleaseQuarelMeshVertexFactory")));
	// Index tables release under the normal buffer's name. The vertex table comes last, and the
	// number of releases in between is left open.
	EXPECT_EQ(ReleaseNames[1], FString(TEXT("ReleaseQuarelNormalBuffer"))) << "the index table goes first among the tables";
	EXPECT_EQ(ReleaseNames.Last(), FString(TEXT("ReleaseQuarelVertexBuffer")));
}

TEST(MeshGeometry, InitOnTheRenderThreadSetsTheDataAtOnce)
{
	TSharedPtr<FQuarelVertexTable> Vertices = MakeVertexTable({0, 0, 0});
	FQuarelVertexFactory Factory;
	StartRenderingThread();
	StandIn::ClearRenderCommandLog();
	bool bSetAtOnce = false;
	// Init is called on the render thread itself, where it must set the data directly and not
	// queue a further command. The result is taken inside the command, because after the flush a
	// queued update would look the same. Capturing locals by reference works since the flush waits
	// for the command before they go out of scope.
	ENQUEUE_RENDER_COMMAND(InitFromRenderThread)
	([&] {
		FQuarelFactoryBuffers Buffers;
		Buffers.VertexBuffer = Vertices->GetBuffer();
		Factory.Init(Buffers);
		bSetAtOnce = Factory.GetData().PositionComponent.VertexBuffer == Vertices->GetBuffer();
	});
	FlushRenderingCommands();
	const TArray<FString> Names = StandIn::GetRenderCommandNames();
	StopRenderingThread();
	EXPECT_TRUE(bSetAtOnce);
	EXPECT_FALSE(Names.Contains(TEXT("InitQuarelMeshVertexFactory")));
}
}
