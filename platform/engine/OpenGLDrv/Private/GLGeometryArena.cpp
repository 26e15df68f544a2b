/*
 * Copies meshes' vertex streams and indices into shared GL buffers and hands back where each mesh
 * lies in them. RangeFor finds an entry by the addresses of its source buffers, or makes one by
 * reserving room, recording the range and uploading. Entries hold references to their sources,
 * which keeps those addresses unique and lets Repack upload again without asking the meshes.
 * BeginPicture's count limits changing entries to one upload per picture. Sweep can move ranges
 * through Repack, so it belongs after the draws that use them, and ranges have to be asked for
 * again in the next picture.
 */
#include "GLGeometryArena.h"

#include "GLInstance.h"
#include "GLShaders.h"
#include "Rendering/LocalVertexFactory.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstring>
#include <functional>

namespace
{
// Position, normal, texture coordinates, light-map coordinates: each stream at the binding of its number.
constexpr int32 NumStreams = FGLGeometryArena::NumStreams;
constexpr GLuint InstanceBinding = NumStreams;
// Bytes per vertex in each stream; Fits accepts only tightly packed sources with these same
// strides, so Upload can copy them whole.
constexpr GLsizei Strides[NumStreams] = {12, 4, 8, 8};
// The indices' place after the streams, both in Buffers and in an entry's Sources.
constexpr int32 IndexSlot = NumStreams;

FRHIBuffer* StreamBuffer(const FVertexStreamComponent& Component)
{
	// Null when the component has no vertex buffer and also when that buffer has no RHI resource
	// yet.
	return Component.VertexBuffer ? Component.VertexBuffer->VertexBufferRHI.GetReference() : nullptr;
}

bool IsChanging(const FRHIBuffer* Buffer)
{
	return Buffer && (Buffer->GetUsage() & (BUF_Dynamic | BUF_Volatile)) != 0;
}

// A new buffer of Bytes holding the first Keep bytes of Old (which is deleted).
GLuint Grow(GLuint Old, GLsizeiptr Keep, GLsizeiptr Bytes)
{
	// The result has a new name, so the caller has to attach it to the vertex array again. Bytes
	// past Keep are undefined until Upload writes them.
	GLuint New = 0;
	glCreateBuffers(1, &New);
	glNamedBufferData(New, Bytes, nullptr, GL_DYNAMIC_DRAW);
	if (Old)
	{
		if (Keep > 0) glCopyNamedBufferSubData(Old, New, 0, 0, Keep);
		glDeleteBuffers(1, &Old);
	}
	return New;
}
}

bool FGLGeometryArena::FKey::operator==(const FKey& Other) const
{
	return std::equal(std::begin(Streams), std::end(Streams), std::begin(Other.Streams)) && Indices == Other.Indices;
}

size_t FGLGeometryArena::FKeyHash::operator()(const FKey& Key) const
{
	// The running hash is mixed in at each step, so the same buffers in a different stream order
	// usually hash differently. Missing streams take part as null pointers.
	size_t Hash = std::hash<const void*>()(Key.Indices);
	for (const FRHIBuffer* Stream : Key.Streams) Hash ^= std::hash<const void*>()(Stream) + 0x9e3779b97f4a7c15ull + (Hash << 6) + (Hash >> 2);
	return Hash;
}

FGLGeometryArena::~FGLGeometryArena()
{
	if (VertexArray) glDeleteVertexArrays(1, &VertexArray);
	for (GLuint Buffer : Buffers)
	{
		if (Buffer) glDeleteBuffers(1, &Buffer);
	}
}

bool FGLGeometryArena::Fits(const FLocalVertexFactory& Factory)
{
	const FLocalVertexFactory::FDataType& Data = Factory.GetData();
	const FVertexStreamComponent& Position = Data.PositionComponent;
	const FVertexStreamComponent& Normal = Data.TangentBasisComponents[1];
	if (!StreamBuffer(Position) || Position.Type != VET_Float3 || Position.Offset != 0 || Position.Stride != 12) return false;
	if (!StreamBuffer(Normal) || Normal.Type != VET_PackedNormal || Normal.Offset != 0 || Normal.Stride != 4) return false;
	// Texture coordinates are optional: a missing channel still fits, but one that is present must
	// be two tightly packed floats.
	for (int32 Channel = 0; Channel < 2 && Channel < Data.TextureCoordinates.Num(); ++Channel)
	{
		const FVertexStreamComponent& UV = Data.TextureCoordinates[Channel];
		if (StreamBuffer(UV) && (UV.Type != VET_Float2 || UV.Offset != 0 || UV.Stride != 8)) return false;
	}
	return true;
}

void FGLGeometryArena::Prepare(GLuint InstanceBuffer)
{
	// Only the first call does anything, so the instance buffer named then stays attached; callers
	// have to keep using that same buffer name.
	if (VertexArray) return;
	glCreateVertexArrays(1, &VertexArray);
	const GLuint Attributes[NumStreams] = {
		GLShading::PositionAttribute, GLShading::NormalAttribute, GLShading::TexCoordAttribute, GLShading::LightMapCoordAttribute};
	glVertexArrayAttribFormat(VertexArray, Attributes[0], 3, GL_FLOAT, GL_FALSE, 0);
	// Normalized bytes: the shader receives each component from 0 to 1, with 255 arriving as 1.0.
	glVertexArrayAttribFormat(VertexArray, Attributes[1], 4, GL_UNSIGNED_BYTE, GL_TRUE, 0);
	glVertexArrayAttribFormat(VertexArray, Attributes[2], 2, GL_FLOAT, GL_FALSE, 0);
	glVertexArrayAttribFormat(VertexArray, Attributes[3], 2, GL_FLOAT, GL_FALSE, 0);
	for (GLuint Stream = 0; Stream < GLuint(NumStreams); ++Stream)
	{
		glVertexArrayAttribBinding(VertexArray, Attributes[Stream], Stream);
		glEnableVertexArrayAttrib(VertexArray, Attributes[Stream]);
	}
	for (GLuint Row = 0; Row < 3; ++Row)
	{
		const GLuint Attribute = GLShading::ModelAttribute + Row;
		// A row is 16 bytes, so row 2 is read 32 bytes past the start of ModelRows.
		glVertexArrayAttribFormat(VertexArray, Attribute, 4, GL_FLOAT, GL_FALSE, GLuint(offsetof(FGLInstance, ModelRows) + Row * 16));
		glVertexArrayAttribBinding(VertexArray, Attribute, InstanceBinding);
		glEnableVertexArrayAttrib(VertexArray, Attribute);
	}
	// The integer format keeps the material number exact; the plain attribute format would convert
	// it to float.
	glVertexArrayAttribIFormat(VertexArray, GLShading::MaterialAttribute, 1, GL_UNSIGNED_INT, GLuint(offsetof(FGLInstance, Material)));
	glVertexArrayAttribBinding(VertexArray, GLShading::MaterialAttribute, InstanceBinding);
	glEnableVertexArrayAttrib(VertexArray, GLShading::MaterialAttribute);
	glVertexArrayVertexBuffer(VertexArray, InstanceBinding, InstanceBuffer, 0, sizeof(FGLInstance));
	// Instance data advances once per instance, starting at the command's BaseInstance, which the
	// draw list sets to the run's first draw.
	glVertexArrayBindingDivisor(VertexArray, InstanceBinding, 1);
	Reserve(1024, 4096);
}

void FGLGeometryArena::Reserve(GLuint Vertices, GLuint Indices)
{
	// At least doubles, so repeated additions rarely copy: with 1000 of 1024 used and 100 more
	// wanted, the capacity becomes max(1100, 2048) = 2048. NumVertices must not yet include the
	// new vertices, as it also tells Grow how much to keep.
	if (NumVertices + Vertices > VertexCapacity || !Buffers[0])
	{
		const GLuint Capacity = std::max<GLuint>(NumVertices + Vertices, VertexCapacity * 2);
		for (int32 Stream = 0; Stream < NumStreams; ++Stream)
		{
			Buffers[Stream] = Grow(Buffers[Stream], GLsizeiptr(NumVertices) * Strides[Stream], GLsizeiptr(Capacity) * Strides[Stream]);
			glVertexArrayVertexBuffer(VertexArray, GLuint(Stream), Buffers[Stream], 0, Strides[Stream]);
		}
		VertexCapacity = Capacity;
	}
	if (NumIndices + Indices > IndexCapacity || !Buffers[IndexSlot])
	{
		const GLuint Capacity = std::max<GLuint>(NumIndices + Indices, IndexCapacity * 2);
		Buffers[IndexSlot] = Grow(Buffers[IndexSlot], GLsizeiptr(NumIndices) * 4, GLsizeiptr(Capacity) * 4);
		glVertexArrayElementBuffer(VertexArray, Buffers[IndexSlot]);
		IndexCapacity = Capacity;
	}
}

void FGLGeometryArena::Upload(FEntry& Entry)
{
	// Needs the entry's range, vertex count and sources filled in, and the room already reserved.
	const GLuint Base = GLuint(Entry.Range.BaseVertex);
	for (int32 Stream = 0; Stream < NumStreams; ++Stream)
	{
		const FRHIBuffer* Source = Entry.Sources[Stream].GetReference();
		if (!Source) continue;
		// Clamped to the entry's own vertices, so a longer source buffer cannot write over the
		// entry that follows.
		const GLsizeiptr Bytes = std::min<GLsizeiptr>(Source->GetSize(), GLsizeiptr(Entry.NumVertices) * Strides[Stream]);
		glNamedBufferSubData(Buffers[Stream], GLintptr(Base) * Strides[Stream], Bytes, Source->GetData());
	}
	const auto* Indices = static_cast<const FRHIIndexBuffer*>(Entry.Sources[IndexSlot].GetReference());
	// Indices stay relative to the mesh, since the draw command adds BaseVertex; moving an entry
	// therefore never means rewriting their values. 36 narrow indices grow from 72 to 144 bytes.
	std::vector<uint32> Wide(Entry.Range.NumIndices);
	if (Indices->GetStride() == 2)
	{
		const auto* Narrow = reinterpret_cast<const uint16*>(Indices->GetData());
		for (size_t Index = 0; Index < Wide.size(); ++Index) Wide[Index] = Narrow[Index];
	}
	else
	{
		std::memcpy(Wide.data(), Indices->GetData(), Wide.size() * 4);
	}
	glNamedBufferSubData(Buffers[IndexSlot], GLintptr(Entry.Range.FirstIndex) * 4, GLsizeiptr(Wide.size() * 4), Wide.data());
	Entry.UploadedInPicture = Picture;
}

FGLArenaRange FGLGeometryArena::RangeFor(const FLocalVertexFactory& Factory, const FIndexBuffer& IndexBuffer, GLuint InstanceBuffer)
{
	const FLocalVertexFactory::FDataType& Data = Factory.GetData();
	FKey Key;
	Key.Streams[0] = StreamBuffer(Data.PositionComponent);
	Key.Streams[1] = StreamBuffer(Data.TangentBasisComponents[1]);
	for (int32 Channel = 0; Channel < 2; ++Channel)
	{
		Key.Streams[2 + Channel] = Data.TextureCoordinates.Num() > Channel ? StreamBuffer(Data.TextureCoordinates[Channel]) : nullptr;
	}
	Key.Indices = IndexBuffer.IndexBufferRHI.GetReference();
	// An invalid range tells the caller that this mesh cannot be drawn from the arena.
	if (!Key.Streams[0] || !Key.Streams[1] || !Key.Indices) return {};
	const auto Found = Slots.find(Key);
	if (Found != Slots.end())
	{
		FEntry& Entry = Entries[size_t(Found->second)];
		// Several draws of one changing mesh in a picture share the first one's upload.
		if (Entry.bChanging && Entry.UploadedInPicture != Picture) Upload(Entry);
		return Entry.Range;
	}
	const auto* Indices = static_cast<const FRHIIndexBuffer*>(Key.Indices);
	const uint32 IndexStride = Indices->GetStride() == 2 ? 2 : 4;
	FEntry Entry;
	// Positions set the vertex count: 1200 bytes make 100 vertices, so the normals then need at
	// least 400 bytes.
	Entry.NumVertices = Key.Streams[0]->GetSize() / 12;
	// Every stream must hold every vertex.
	bool bShort = Entry.NumVertices == 0;
	for (int32 Stream = 1; Stream < NumStreams; ++Stream)
	{
		bShort = bShort || (Key.Streams[Stream] && Key.Streams[Stream]->GetSize() / GLuint(Strides[Stream]) < Entry.NumVertices);
	}
	if (bShort) return {};
	Prepare(InstanceBuffer);
	Entry.Range.NumIndices = Indices->GetSize() / IndexStride;
	// Has to come before the counts are raised below, as it adds the new amounts to them itself.
	Reserve(Entry.NumVertices, Entry.Range.NumIndices);
	Entry.Range.bValid = true;
	Entry.Range.BaseVertex = GLint(NumVertices);
	Entry.Range.FirstIndex = NumIndices;
	// The cast is for reference counting; the arena only reads the tables. Holding them keeps a
	// freed buffer's address from being reused while it is still part of a key.
	for (int32 Stream = 0; Stream < NumStreams; ++Stream) Entry.Sources[Stream] = const_cast<FRHIBuffer*>(Key.Streams[Stream]);
	Entry.Sources[IndexSlot] = const_cast<FRHIBuffer*>(Key.Indices);
	// One changing table is enough to have the whole entry uploaded again.
	for (const auto& Source : Entry.Sources) Entry.bChanging = Entry.bChanging || IsChanging(Source.GetReference());
	NumVertices += Entry.NumVertices;
	NumIndices += Entry.Range.NumIndices;
	Upload(Entry);
	// The size before the push is the index the entry is about to get.
	Slots.emplace(Key, int32(Entries.size()));
	Entries.push_back(std::move(Entry));
	return Entries.back().Range;
}

FGLGeometryArena::FKey FGLGeometryArena::KeyOf(const FEntry& Entry)
{
	FKey Key;
	for (int32 Stream = 0; Stream < NumStreams; ++Stream) Key.Streams[Stream] = Entry.Sources[Stream].GetReference();
	Key.Indices = Entry.Sources[IndexSlot].GetReference();
	return Key;
}

void FGLGeometryArena::Sweep()
{
	// Reading every entry's tables after every picture costs more than the
	// picture's own look-ups in a large scene: a share of them at a time.
	const size_t Share = std::max<size_t>(1024, (Entries.size() + SweepRounds - 1) / SweepRounds);
	// With 20000 entries the share is 2500, with 5000 it is the minimum of 1024. The second bound
	// keeps a short list from being walked more than once per call.
	for (size_t Step = 0; Step < Share && Step < Entries.size(); ++Step)
	{
		if (SweepCursor >= Entries.size()) SweepCursor = 0;
		FEntry& Entry = Entries[SweepCursor++];
		// Positions are required of every entry, so an empty first source marks one already let
		// go.
		if (!Entry.Sources[0].IsValid()) continue;
		bool bLetGo = false;
		// A count of 1 is the arena's own reference. One such table is enough to drop the entry,
		// even if others are still shared.
		for (const auto& Source : Entry.Sources) bLetGo = bLetGo || (Source.IsValid() && Source->GetRefCount() == 1);
		if (!bLetGo) continue;
		// The key is built from the sources, so it must be taken before they are cleared.
		const FKey Key = KeyOf(Entry);
		Slots.erase(Key);
		// The emptied entry keeps its place in Entries, because Slots refers to the others by
		// index.
		for (auto& Source : Entry.Sources) Source = nullptr;
		DeadVertices += Entry.NumVertices;
	}
	// Vertices alone decide: 3000 dead of 5000 leads to packing, exactly 2500 does not.
	if (DeadVertices > 0 && DeadVertices * 2 > NumVertices) Repack();
}

void FGLGeometryArena::Repack()
{
	// Counts restart but the capacities stay: the live entries are a subset of what fitted before,
	// so no Reserve is needed.
	NumVertices = 0;
	NumIndices = 0;
	DeadVertices = 0;
	SweepCursor = 0;
	std::vector<FEntry> Live;
	Live.reserve(Slots.size());
	Slots.clear();
	for (FEntry& Entry : Entries)
	{
		if (!Entry.Sources[0].IsValid()) continue;
		Entry.Range.BaseVertex = GLint(NumVertices);
		Entry.Range.FirstIndex = NumIndices;
		NumVertices += Entry.NumVertices;
		NumIndices += Entry.Range.NumIndices;
		// Reads the new range set just above and copies from the source tables, not from the GL
		// buffers, so overwriting another entry's old place loses nothing.
		Upload(Entry);
		const FKey Key = KeyOf(Entry);
		Slots.emplace(Key, int32(Live.size()));
		Live.push_back(std::move(Entry));
	}
	Entries = std::move(Live);
}
