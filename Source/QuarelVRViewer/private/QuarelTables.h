#pragma once

// The geometry tables of a scene: vertex positions, normals, texture
// coordinates and triangle indices, each a shared scene object that owns its
// elements and one static GPU buffer built from them. Tables are filled once
// during the scene load, then their buffer is queued for the render thread;
// every mesh section that uses a table draws through that one buffer.

#include "CoreMinimal.h"
#include "QuarelEntity.h"
#include "Rendering/RenderResource.h"
#include "World/TriangleTraceMesh.h"

// The elements of one table. IQuarelObject is the first and only base, so a
// registry object converts to a table by a plain static cast.
template <typename T>
class TQuarelTable : public IQuarelObject
{
public:
	TArray<T> Elements;
};

// A static vertex buffer over a table's elements; the RHI copies them when
// the buffer is initialised on the render thread.
template <typename T>
class TQuarelTableVertexBuffer : public FVertexBuffer
{
public:
	explicit TQuarelTableVertexBuffer(const TArray<T>* InElements) : Elements(InElements) {}
	void InitRHI() override;

	// Not owned: the table's Elements.
	const TArray<T>* Elements;
};

class FQuarelVertexBuffer : public TQuarelTableVertexBuffer<FVector>
{
public:
	using TQuarelTableVertexBuffer::TQuarelTableVertexBuffer;
};

class FQuarelUVBuffer : public TQuarelTableVertexBuffer<FVector2D>
{
public:
	using TQuarelTableVertexBuffer::TQuarelTableVertexBuffer;
};

class FQuarelNormalBuffer : public TQuarelTableVertexBuffer<FPackedNormal>
{
public:
	using TQuarelTableVertexBuffer::TQuarelTableVertexBuffer;
};

// A static 32-bit index buffer over an index table's elements.
class FQuarelIndexBuffer : public FIndexBuffer
{
public:
	explicit FQuarelIndexBuffer(const TArray<int32>* InElements) : Elements(InElements) {}
	void InitRHI() override;

	// Not owned: the table's Elements.
	const TArray<int32>* Elements;
};

// Hands borrowed memory to the RHI for the length of one InitRHI call.
class FQuarelResourceArray : public FResourceArrayInterface
{
public:
	FQuarelResourceArray(const void* InData, uint32 InSize) : Data(InData), Size(InSize) {}

	const void* GetResourceData() const override { return Data; }
	uint32 GetResourceDataSize() const override { return Size; }
	void Discard() override {}
	bool IsStatic() const override { return false; }
	bool GetAllowCPUAccess() const override { return false; }
	void SetAllowCPUAccess(bool) override {}

private:
	const void* Data;
	uint32 Size;
};

namespace QuarelRendering
{
// True when render work must be queued rather than run here: rendering is
// threaded, or the game thread is known and this is another thread.
bool ShouldQueueRenderWork();

// The render command under which a table's buffer is released.
enum class ETableRelease
{
	VertexBuffer, // "ReleaseQuarelVertexBuffer"
	NormalBuffer // "ReleaseQuarelNormalBuffer": normal, texture-coordinate and index tables
};
// Releases the buffer and deletes it, on the render thread when render work is queued.
void ReleaseTableBuffer(FRenderResource* Buffer, ETableRelease Command);
}

// A table with its GPU buffer, which it owns and creates with itself.
template <typename T, typename BufferType, QuarelRendering::ETableRelease ReleaseCommand>
class TQuarelBufferedTable : public TQuarelTable<T>
{
public:
	TQuarelBufferedTable() : Buffer(new BufferType(&this->Elements)) {}
	TQuarelBufferedTable(const TQuarelBufferedTable&) = delete;
	TQuarelBufferedTable& operator=(const TQuarelBufferedTable&) = delete;
	// The buffer's release is queued behind any frame already queued; the
	// elements are freed here.
	~TQuarelBufferedTable() override { QuarelRendering::ReleaseTableBuffer(Buffer, ReleaseCommand); }

	// Queues the buffer's creation; call once, when Elements is final.
	void InitBuffer() { BeginInitResource(Buffer); }

protected:
	BufferType* Buffer;
};

// Positions, mirrored into the viewer's frame: (-x, y, z).
class FQuarelVertexTable : public TQuarelBufferedTable<FVector, FQuarelVertexBuffer, QuarelRendering::ETableRelease::VertexBuffer>
{
public:
	FVertexBuffer* GetBuffer() const { return Buffer; }

	// Fills the table from a scene file's consecutive (x, y, z) doubles and
	// grows Bounds over them. A vertex whose three values are all NaN becomes
	// the zero vector and stays out of Bounds. A trailing incomplete triple is
	// ignored.
	void FillFromFileValues(const double* Values, int32 NumValues);

	// Kept by whoever fills Elements; zero and not valid when new.
	FBox Bounds;
	// What FillFromFileValues saw of the other vertices: whether one has a
	// value that is not finite as a float, and the largest magnitude of a
	// value that is (the reader decides what the world can take).
	bool bHasValueNotFinite = false;
	float LargestMagnitude = 0.0f;
};

// Texture coordinates, with V flipped: (u, 1 - v).
class FQuarelUVTable : public TQuarelBufferedTable<FVector2D, FQuarelUVBuffer, QuarelRendering::ETableRelease::NormalBuffer>
{
public:
	FVertexBuffer* GetBuffer() const { return Buffer; }

	// From consecutive (u, v) doubles; a trailing odd value is ignored. A
	// pair with a value that is not finite as a float becomes (0, 0).
	void FillFromFileValues(const double* Values, int32 NumValues);

	// Whether FillFromFileValues met a value that is not finite as a float.
	bool bHasValueNotFinite = false;
};

// Triangle list: three signed 32-bit indices per triangle.
class FQuarelIndexTable : public TQuarelBufferedTable<int32, FQuarelIndexBuffer, QuarelRendering::ETableRelease::NormalBuffer>
{
public:
	FIndexBuffer* GetBuffer() const { return Buffer; }

	// The file's unsigned indices, copied unchanged; winding is kept.
	void FillFromFileValues(const uint32* Values, int32 NumValues);

	// The triangles over Vertices prepared for line traces: made at the first
	// trace and shared by every mesh section drawing these two tables.
	TSharedPtr<FTriangleTraceMesh> GetTraceMesh(const TSharedPtr<FQuarelVertexTable>& Vertices);

private:
	TSharedPtr<FQuarelVertexTable> TraceMeshVertices;
	TSharedPtr<FTriangleTraceMesh> TraceMesh;
};

// Packed normals (and tangents): four bytes, X holding the packing of -x.
class FQuarelNormalTable : public TQuarelBufferedTable<FPackedNormal, FQuarelNormalBuffer, QuarelRendering::ETableRelease::NormalBuffer>
{
public:
	FVertexBuffer* GetBuffer() const { return Buffer; }

	// From consecutive (x, y, z) doubles: X = 127.5 - 127.5 x, Y = 127.5 +
	// 127.5 y, Z = 127.5 + 127.5 z (in single precision, truncated, clamped
	// to 0..255; NaN packs to 0) and W = 255.
	void FillFromFileValues(const double* Values, int32 NumValues);
	// Whether FillFromFileValues met a value that is not finite as a float.
	bool bHasValueNotFinite = false;
	// Count elements with every byte zero: the tangent table of a section
	// whose file carries no tangents.
	void FillZero(int32 Count);

	static uint8 PackComponent(float Packed);
};
