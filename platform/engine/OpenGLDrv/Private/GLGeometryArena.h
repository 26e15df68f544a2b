#pragma once

// Geometry of the common layout (positions as 3 floats, normals packed,
// optionally two texture-coordinate channels of 2 floats, the second the
// light map's, each in a buffer of its own) kept in a few large GL buffers read through one vertex
// array, so that all of it is drawn with multi-draw calls instead of a
// call per mesh. Each distinct set of tables (positions, normals, texture
// coordinates, indices) is uploaded once, at a base vertex and first index
// of its own; indices are widened to 32 bits. Entries whose tables only
// the arena still holds are let go by Sweep, which looks at a share of the
// entries after each picture (all of them every SweepRounds pictures), and
// the arena is packed again, in the order the entries were made, when the
// ones let go make up most of it.

#include "Rendering/RHIResources.h"

#include <epoxy/gl.h>

#include <absl/container/flat_hash_map.h>

#include <vector>

class FLocalVertexFactory;
class FIndexBuffer;

struct FGLArenaRange
{
	bool bValid = false;
	GLint BaseVertex = 0;
	GLuint FirstIndex = 0;
	GLuint NumIndices = 0;
};

class FGLGeometryArena
{
public:
	FGLGeometryArena() = default;
	FGLGeometryArena(const FGLGeometryArena&) = delete;
	FGLGeometryArena& operator=(const FGLGeometryArena&) = delete;
	~FGLGeometryArena();

	// Whether the factory's streams have the arena's layout.
	static bool Fits(const FLocalVertexFactory& Factory);
	// Where the factory's vertices and the index buffer's indices lie in the arena (uploaded on first use).
	FGLArenaRange RangeFor(const FLocalVertexFactory& Factory, const FIndexBuffer& IndexBuffer, GLuint InstanceBuffer);
	GLuint GetVertexArray() const { return VertexArray; }
	void BeginPicture() { ++Picture; }
	void Sweep();

	static constexpr int32 SweepRounds = 8;
	// Positions, normals, texture coordinates, light-map coordinates.
	static constexpr int32 NumStreams = 4;

private:
	struct FKey
	{
		const FRHIBuffer* Streams[NumStreams] = {};
		const FRHIBuffer* Indices = nullptr;
		bool operator==(const FKey& Other) const;
	};
	struct FKeyHash
	{
		size_t operator()(const FKey& Key) const;
	};
	struct FEntry
	{
		// Empty once let go.
		// The streams, then the indices.
		TRefCountPtr<FRHIBuffer> Sources[NumStreams + 1];
		FGLArenaRange Range;
		GLuint NumVertices = 0;
		uint64 UploadedInPicture = 0;
		// A table may change in place (dynamic or volatile): uploaded again in every picture that draws it.
		bool bChanging = false;
	};

	void Prepare(GLuint InstanceBuffer);
	// Room for Vertices more vertices and Indices more indices.
	void Reserve(GLuint Vertices, GLuint Indices);
	void Upload(FEntry& Entry);
	void Repack();
	static FKey KeyOf(const FEntry& Entry);

	GLuint VertexArray = 0;
	// The streams, then the indices.
	GLuint Buffers[NumStreams + 1] = {};
	GLuint VertexCapacity = 0;
	GLuint IndexCapacity = 0;
	GLuint NumVertices = 0;
	GLuint NumIndices = 0;
	GLuint DeadVertices = 0;
	// In the order they were made; Slots finds them by their tables.
	std::vector<FEntry> Entries;
	absl::flat_hash_map<FKey, int32, FKeyHash> Slots;
	size_t SweepCursor = 0;
	uint64 Picture = 0;
};
