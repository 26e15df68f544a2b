/*
 * Checks how the geometry tables convert raw file values into engine elements, and how those
 * elements reach render buffers and are released again. Conversion mirrors X for positions and
 * normals, flips V and leaves indices unchanged. The buffer tests compare uploaded bytes with the
 * elements. The release tests run with and without a rendering thread, since that decides whether
 * a release happens at once or goes through the command queue.
 */
#include "MeshFixtures.h"
#include "Rendering/RenderCommandLog.h"
#include "Rendering/RenderingThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace MeshFixtures;

const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(GeometryTables, NormalsPackMirroredIntoFourBytes)
{
	struct FCase
	{
		double X, Y, Z;
		uint8 PackedX, PackedY, PackedZ;
	};
	// X is negated first, then the expected bytes fit (v + 1) * 127.5 with the fraction cut off: 0
	// gives 127, 0.5 gives 191 and -0.5 gives 63. An X of -3 becomes 3, clamps to 1 and gives 255,
	// while NaN gives 0.
	const FCase Cases[] = {
		{-1.0, 0.0, 1.0, 255, 127, 255},
		{1.0, 0.0, -1.0, 0, 127, 0},
		{0.0, 1.0, 0.0, 127, 255, 127},
		// Out of range and NaN components clamp instead of wrapping.
		{-3.0, 2.0, -2.0, 255, 255, 0},
		{NaN, 0.5, -0.5, 0, 191, 63},
	};
	for (const FCase& Case : Cases)
	{
		FQuarelNormalTable Table;
		const double Values[] = {Case.X, Case.Y, Case.Z};
		// The count is in single values, not elements, so 3 doubles make one normal.
		Table.FillFromFileValues(Values, 3);
		ASSERT_EQ(Table.Elements.Num(), 1);
		EXPECT_EQ(Table.Elements[0], FPackedNormal(Case.PackedX, Case.PackedY, Case.PackedZ, 255)) << Case.X << " " << Case.Y << " " << Case.Z;
	}
}

TEST(GeometryTables, TextureCoordinatesFlipV)
{
	FQuarelUVTable Table;
	// V becomes 1 - V, so 0.25 turns into 0.75 and 0 into 1. Five values make two pairs, and the
	// last 0.5 has no partner.
	const double Values[] = {0.25, 0.25, 1.0, 0.0, 0.5};
	Table.FillFromFileValues(Values, 5);
	ASSERT_EQ(Table.Elements.Num(), 2) << "a trailing odd value is ignored";
	EXPECT_EQ(Table.Elements[0], FVector2D(0.25f, 0.75f));
	EXPECT_EQ(Table.Elements[1], FVector2D(1.0f, 1.0f));
}

TEST(GeometryTables, VerticesMirrorXAndBoundsSkipAllNaNVertices)
{
	FQuarelVertexTable Table;
	EXPECT_FALSE(Table.Bounds.IsValid);
	// Twelve values make four vertices. The second, all NaN, is stored as zero so that later
	// vertices keep their index, but it stays out of the box: had it entered, Min.Z would be 0
	// instead of 3.
	const double Values[] = {1.0, 2.0, 3.0, NaN, NaN, NaN, -4.0, -5.0, 6.0, NaN, 10.0, 10.0};
	Table.FillFromFileValues(Values, 12);
	ASSERT_EQ(Table.Elements.Num(), 4);
	EXPECT_EQ(Table.Elements[0], FVector(-1.0f, 2.0f, 3.0f));
	EXPECT_EQ(Table.Elements[1], FVector::ZeroVector);
	EXPECT_EQ(Table.Elements[2], FVector(4.0f, -5.0f, 6.0f));
	// One NaN value is an ordinary vertex: it is stored and enters the box.
	EXPECT_TRUE(std::isnan(Table.Elements[3].X));
	ASSERT_TRUE(Table.Bounds.IsValid);
	// Only Y and Z are compared, because the fourth vertex brings a NaN X into the box.
	EXPECT_EQ(Table.Bounds.Min.Y, -5.0f);
	EXPECT_EQ(Table.Bounds.Min.Z, 3.0f);
	EXPECT_EQ(Table.Bounds.Max.Y, 10.0f);
	EXPECT_EQ(Table.Bounds.Max.Z, 10.0f);
}

TEST(GeometryTables, AllNaNTableKeepsAnInvalidBox)
{
	FQuarelVertexTable Table;
	const double Values[] = {NaN, NaN, NaN};
	Table.FillFromFileValues(Values, 3);
	EXPECT_EQ(Table.Elements.Num(), 1);
	EXPECT_FALSE(Table.Bounds.IsValid);
}

TEST(GeometryTables, IndicesAreCopiedUnchanged)
{
	FQuarelIndexTable Table;
	// Elements are signed, so the largest unsigned value reads back as -1. The table does not
	// reject it; the geometry's validity check does.
	const uint32 Values[] = {2, 1, 0, 0xFFFFFFFFu};
	Table.FillFromFileValues(Values, 4);
	ASSERT_EQ(Table.Elements.Num(), 4);
	EXPECT_EQ(Table.Elements[0], 2);
	EXPECT_EQ(Table.Elements[2], 0);
	EXPECT_EQ(Table.Elements[3], -1);
}

// Compares size, bytes and usage of an uploaded buffer with its table. A failed ASSERT leaves this
// helper but not the calling test, so the remaining buffers are still checked.
template <typename BufferRef, typename T>
void ExpectBufferHolds(const BufferRef& Buffer, const TArray<T>& Elements)
{
	ASSERT_TRUE(Buffer.IsValid());
	ASSERT_EQ(Buffer->GetSize(), static_cast<uint32>(Elements.Num() * sizeof(T)));
	EXPECT_EQ(std::memcmp(Buffer->GetData(), Elements.GetData(), Buffer->GetSize()), 0);
	EXPECT_EQ(Buffer->GetUsage(), static_cast<uint32>(BUF_Static));
}

TEST(GeometryTables, BuffersUploadTheElements)
{
	TSharedPtr<FQuarelVertexTable> Vertices = MakeVertexTable({1, 2, 3, 4, 5, 6});
	TSharedPtr<FQuarelNormalTable> Normals = MakeNormalTable(2);
	TSharedPtr<FQuarelUVTable> UVs = MakeUVTable(2);
	TSharedPtr<FQuarelIndexTable> Indices = MakeIndexTable({0, 1, 1});
	ExpectBufferHolds(Vertices->GetBuffer()->VertexBufferRHI, Vertices->Elements);
	ExpectBufferHolds(Normals->GetBuffer()->VertexBufferRHI, Normals->Elements);
	ExpectBufferHolds(UVs->GetBuffer()->VertexBufferRHI, UVs->Elements);
	ExpectBufferHolds(Indices->GetBuffer()->IndexBufferRHI, Indices->Elements);
	EXPECT_EQ(Indices->GetBuffer()->IndexBufferRHI->GetStride(), 4u);
	EXPECT_FALSE(Indices->GetBuffer()->IndexBufferRHI->IsLocked());
}

TEST(GeometryTables, EmptyTablesMakeEmptyBuffers)
{
	FQuarelVertexTable Vertices;
	FQuarelIndexTable Indices;
	// An empty table still gets a valid buffer resource, of size zero, so code that binds it finds
	// no null reference.
	Vertices.InitBuffer();
	Indices.InitBuffer();
	ASSERT_TRUE(Vertices.GetBuffer()->VertexBufferRHI.IsValid());
	EXPECT_EQ(Vertices.GetBuffer()->VertexBufferRHI->GetSize(), 0u);
	ASSERT_TRUE(Indices.GetBuffer()->IndexBufferRHI.IsValid());
	EXPECT_EQ(Indices.GetBuffer()->IndexBufferRHI->GetSize(), 0u);
}

TEST(GeometryTables, ReleasesRunAtOnceWhenRenderingIsNotThreaded)
{
	TSharedPtr<FQuarelVertexTable> Table = MakeVertexTable({1, 2, 3});
	// Counted after the table is made, so the expected drop of one is its buffer alone.
	const int32 LiveBefore = FRHIResource::GetNumLiveResources();
	StandIn::ClearRenderCommandLog();
	Table.Reset();
	EXPECT_EQ(FRHIResource::GetNumLiveResources(), LiveBefore - 1);
	EXPECT_EQ(StandIn::GetRenderCommandNames().Num(), 0) << "no command is queued in immediate mode";
}

TEST(GeometryTables, ReleasesAreQueuedUnderTheirNamesWhenRenderingIsThreaded)
{
	StartRenderingThread();
	TSharedPtr<FQuarelVertexTable> Vertices = MakeVertexTable({1, 2, 3});
	TSharedPtr<FQuarelNormalTable> Normals = MakeNormalTable(1);
	TSharedPtr<FQuarelUVTable> UVs = MakeUVTable(1);
	TSharedPtr<FQuarelIndexTable> Indices = MakeIndexTable({0, 0, 0});
	// Waits until the buffer creation commands have run, so that clearing the log afterwards
	// leaves room for nothing but the releases.
	FlushRenderingCommands();
	StandIn::ClearRenderCommandLog();

	Vertices.Reset();
	Normals.Reset();
	UVs.Reset();
	Indices.Reset();
	FlushRenderingCommands();
	const TArray<FRenderCommandRecord> Log = StandIn::GetRenderCommandLog();
	// The log is copied and the thread stopped before the checks, since a failed ASSERT returns
	// early and would leave the thread running for later tests.
	StopRenderingThread();

	ASSERT_EQ(Log.Num(), 4);
	// Normal, texture coordinate and index tables share one release name, so the names alone tell
	// just the vertex table apart from the others.
	const TCHAR* const Expected[] = {
		TEXT("ReleaseQuarelVertexBuffer"), TEXT("ReleaseQuarelNormalBuffer"), TEXT("ReleaseQuarelNormalBuffer"), TEXT("ReleaseQuarelNormalBuffer")};
	for (int32 I = 0; I < 4; ++I)
	{
		EXPECT_TRUE(Log[I].Name.Equals(Expected[I], ESearchCase::CaseSensitive)) << *Log[I].Name;
		EXPECT_TRUE(Log[I].bRanOnRenderThread);
	}
}
}
