#pragma once

// Geometry on the GL side, uploaded once per RHI buffer: every vertex
// factory and index buffer that shares a table shares its GL buffer. The
// cache keeps a reference to each RHI buffer it uploaded, so an address
// cannot come back as another buffer while the cache knows it; Sweep lets
// go of those only the cache still holds. Buffers made for change
// (BUF_Dynamic, BUF_Volatile) are uploaded again at every picture.

#include "Rendering/RHIResources.h"

#include <epoxy/gl.h>

#include <unordered_map>
#include <utility>

class FLocalVertexFactory;
class FIndexBuffer;

struct FGLVertexArray
{
	GLuint VertexArray = 0;
	GLenum IndexType = GL_UNSIGNED_INT;
	uint32 IndexStride = 4;
};

class FGLGeometryCache
{
public:
	FGLGeometryCache() = default;
	FGLGeometryCache(const FGLGeometryCache&) = delete;
	FGLGeometryCache& operator=(const FGLGeometryCache&) = delete;
	~FGLGeometryCache();

	// The vertex array drawing Factory's streams with IndexBuffer's indices,
	// the per-instance attributes read from InstanceBuffer; null (VertexArray
	// 0) when the factory has no position stream or the index buffer no data.
	FGLVertexArray VertexArrayFor(const FLocalVertexFactory& Factory, const FIndexBuffer& IndexBuffer, GLuint InstanceBuffer);
	// A new picture: buffers made for change are uploaded again when next used.
	void BeginPicture();
	// Drops what only the cache still holds.
	void Sweep();
	int32 NumBuffers() const { return static_cast<int32>(Buffers.size()); }

private:
	struct FBuffer
	{
		TRefCountPtr<FRHIBuffer> Source;
		GLuint Name = 0;
		uint64 UploadedInPicture = 0;
	};
	struct FArrayKey
	{
		const FRHIBuffer* Streams[4] = {};
		const FRHIBuffer* Indices = nullptr;
		uint32 Layout[8] = {};
		bool operator==(const FArrayKey& Other) const;
	};
	struct FArrayKeyHash
	{
		size_t operator()(const FArrayKey& Key) const;
	};

	GLuint BufferFor(FRHIBuffer* Source, GLenum Target);

	std::unordered_map<const FRHIBuffer*, FBuffer> Buffers;
	std::unordered_map<FArrayKey, FGLVertexArray, FArrayKeyHash> Arrays;
	uint64 Picture = 0;
};
