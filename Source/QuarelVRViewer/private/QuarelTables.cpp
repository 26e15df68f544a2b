/*
 * Turns the number arrays of a scene file into position, texture-coordinate, normal and index
 * tables, and builds a static GPU buffer from each. Filling narrows doubles to floats, mirrors X
 * or flips V, and records values that are not finite. InitRHI later reads the elements through a
 * pointer, so they must be final and stay alive until it has run.
 */
#include "QuarelTables.h"

#include "Rendering/DynamicRHI.h"
#include "Rendering/RenderingThread.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

bool QuarelRendering::ShouldQueueRenderWork()
{
	// Until the game thread's id is recorded the second test is false, so without threaded
	// rendering the work runs in place.
	return GIsThreadedRendering || (GIsGameThreadIdInitialized && !IsInGameThread());
}

template <typename T>
void TQuarelTableVertexBuffer<T>::InitRHI()
{
	// ResourceArray lives on the stack and only points at Elements, so the creation call has to
	// copy the data before this method returns.
	const uint32 Size = static_cast<uint32>(Elements->Num()) * sizeof(T);
	FQuarelResourceArray ResourceArray(Elements->GetData(), Size);
	FRHIResourceCreateInfo CreateInfo(&ResourceArray);
	VertexBufferRHI = GDynamicRHI->CreateVertexBuffer_RenderThread(FRHICommandListExecutor::GetImmediateCommandList(), Size, BUF_Static, CreateInfo);
}

static_assert(sizeof(FVector) == 12 && sizeof(FVector2D) == 8 && sizeof(FPackedNormal) == 4, "the vertex streams rely on these element widths");
// InitRHI is defined in this source file, not in the header, so each element type a buffer uses
// needs its instantiation here.
template class TQuarelTableVertexBuffer<FVector>;
template class TQuarelTableVertexBuffer<FVector2D>;
template class TQuarelTableVertexBuffer<FPackedNormal>;

void FQuarelIndexBuffer::InitRHI()
{
	FRHICommandListImmediate& RHICmdList = FRHICommandListExecutor::GetImmediateCommandList();
	const uint32 Size = static_cast<uint32>(Elements->Num()) * sizeof(int32);
	FRHIResourceCreateInfo CreateInfo;
	void* Locked = nullptr;
	IndexBufferRHI = GDynamicRHI->CreateAndLockIndexBuffer_RenderThread(RHICmdList, sizeof(int32), Size, BUF_Static, CreateInfo, Locked);
	if (Locked && Size > 0) std::memcpy(Locked, Elements->GetData(), Size);
	if (IndexBufferRHI) GDynamicRHI->UnlockIndexBuffer_RenderThread(RHICmdList, IndexBufferRHI);
}

namespace
{
// The order matters: a render resource must give up its RHI objects before its destructor runs.
void ReleaseAndDelete(FRenderResource* Buffer)
{
	Buffer->ReleaseResource();
	delete Buffer;
}
}

void QuarelRendering::ReleaseTableBuffer(FRenderResource* Buffer, ETableRelease Command)
{
	if (!ShouldQueueRenderWork())
	{
		ReleaseAndDelete(Buffer);
	}
	else if (Command == ETableRelease::VertexBuffer)
	{
		// The lambda captures the buffer pointer by value and nothing of the table, which may be
		// gone when the command runs.
		ENQUEUE_RENDER_COMMAND(ReleaseQuarelVertexBuffer)([Buffer] { ReleaseAndDelete(Buffer); });
	}
	else
	{
		ENQUEUE_RENDER_COMMAND(ReleaseQuarelNormalBuffer)([Buffer] { ReleaseAndDelete(Buffer); });
	}
}

void FQuarelVertexTable::FillFromFileValues(const double* Values, int32 NumValues)
{
	// Seven values give two vertices; a negative count gives an empty table.
	const int32 Count = NumValues > 0 ? NumValues / 3 : 0;
	Elements.SetNumUninitialized(Count);
	Bounds = FBox();
	bHasValueNotFinite = false;
	float Largest = 0.0f;
	FVector* Out = Elements.GetData();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const double* In = Values + 3 * Index;
		const FVector Position(-static_cast<float>(In[0]), static_cast<float>(In[1]), static_cast<float>(In[2]));
		// A vertex with only some NaN values, such as (NaN, 1, 2), passes this test: it is stored
		// as it is, sets bHasValueNotFinite and leaves Largest alone.
		if (std::isnan(Position.X) && std::isnan(Position.Y) && std::isnan(Position.Z))
		{
			Out[Index] = FVector::ZeroVector;
			continue;
		}
		Out[Index] = Position;
		Bounds += Position;
		// NaN fails the comparison as infinity does.
		const float Magnitude = std::max({std::fabs(Position.X), std::fabs(Position.Y), std::fabs(Position.Z)});
		if (!(std::fabs(Position.X) <= FLT_MAX && std::fabs(Position.Y) <= FLT_MAX && std::fabs(Position.Z) <= FLT_MAX))
		{
			bHasValueNotFinite = true;
		}
		else if (Magnitude > Largest)
		{
			Largest = Magnitude;
		}
	}
	LargestMagnitude = Largest;
}

void FQuarelUVTable::FillFromFileValues(const double* Values, int32 NumValues)
{
	const int32 Count = NumValues > 0 ? NumValues / 2 : 0;
	Elements.SetNumUninitialized(Count);
	FVector2D* Out = Elements.GetData();
	bHasValueNotFinite = false;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// V is flipped in double precision and narrowed afterwards: 0.25 becomes 0.75.
		const FVector2D UV(static_cast<float>(Values[2 * Index]), static_cast<float>(1.0 - Values[2 * Index + 1]));
		// NaN fails the comparison as infinity does.
		const bool bFinite = std::fabs(UV.X) <= FLT_MAX && std::fabs(UV.Y) <= FLT_MAX;
		if (!bFinite) bHasValueNotFinite = true;
		Out[Index] = bFinite ? UV : FVector2D(0.0f, 0.0f);
	}
}

void FQuarelIndexTable::FillFromFileValues(const uint32* Values, int32 NumValues)
{
	const int32 Count = NumValues > 0 ? NumValues : 0;
	Elements.SetNumUninitialized(Count);
	if (Count > 0) std::memcpy(Elements.GetData(), Values, static_cast<size_t>(Count) * sizeof(int32));
	// The cached mesh was built from the old indices. Clearing it is enough to force a rebuild,
	// since GetTraceMesh tests it first.
	TraceMesh.Reset();
}

TSharedPtr<FTriangleTraceMesh> FQuarelIndexTable::GetTraceMesh(const TSharedPtr<FQuarelVertexTable>& Vertices)
{
	if (!Vertices) return nullptr;
	// One mesh is cached, for the last vertex table asked for; alternating between two tables
	// rebuilds it each time. The test compares table identity, not contents, so the positions must
	// be final before the first trace.
	if (!TraceMesh || TraceMeshVertices != Vertices)
	{
		TraceMesh = MakeShared<FTriangleTraceMesh>(Vertices->Elements, Elements);
		TraceMeshVertices = Vertices;
	}
	return TraceMesh;
}

uint8 FQuarelNormalTable::PackComponent(float Packed)
{
	// Written so that NaN (which fails every comparison) packs to 0.
	if (!(Packed > 0.0f)) return 0;
	// Clamped before the cast, because converting a float outside the range of uint8 is undefined.
	if (Packed >= 255.0f) return 255;
	return static_cast<uint8>(Packed);
}

void FQuarelNormalTable::FillFromFileValues(const double* Values, int32 NumValues)
{
	const int32 Count = NumValues > 0 ? NumValues / 3 : 0;
	Elements.SetNumUninitialized(Count);
	FPackedNormal* Out = Elements.GetData();
	bHasValueNotFinite = false;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const float X = static_cast<float>(Values[3 * Index]);
		const float Y = static_cast<float>(Values[3 * Index + 1]);
		const float Z = static_cast<float>(Values[3 * Index + 2]);
		// The flag only reports; the element is packed anyway, with infinities clamped to 0 or
		// 255. The normal (1, 0, -1) packs to 0, 127, 0, as 127.5 is truncated.
		if (!(std::fabs(X) <= FLT_MAX && std::fabs(Y) <= FLT_MAX && std::fabs(Z) <= FLT_MAX)) bHasValueNotFinite = true;
		// 127.5 - 127.5 x packs -x: the same mirror as the positions.
		Out[Index] = FPackedNormal(PackComponent(127.5f - 127.5f * X), PackComponent(127.5f + 127.5f * Y), PackComponent(127.5f + 127.5f * Z), 255);
	}
}

void FQuarelNormalTable::FillZero(int32 Count)
{
	// Init replaces whatever the table held, and a negative count leaves it empty.
	Elements.Init(FPackedNormal(0, 0, 0, 0), Count > 0 ? Count : 0);
}
