/*
 * Turns a vertex factory's streams and an index buffer into a GL vertex array ready to draw, and
 * keeps the arrays and the GL buffers behind them for later pictures. VertexArrayFor builds a key
 * from the RHI buffers and their layout, returns the stored array if there is one, and otherwise
 * gets the GL buffers from BufferFor and records the attributes. BeginPicture advances the counter
 * by which changing buffers are uploaded anew, so it comes before a picture's first
 * VertexArrayFor. The GL calls, the destructor's included, need the GL context current.
 */
#include "GLGeometryCache.h"

#include "GLShaders.h"
#include "GLInstance.h"
#include "Rendering/LocalVertexFactory.h"

#include <cstddef>
#include <functional>

namespace
{
bool IsChanging(const FRHIBuffer& Buffer)
{
	return (Buffer.GetUsage() & (BUF_Dynamic | BUF_Volatile)) != 0;
}

FRHIBuffer* StreamBuffer(const FVertexStreamComponent& Component)
{
	return Component.VertexBuffer ? Component.VertexBuffer->VertexBufferRHI.GetReference() : nullptr;
}

// Points Attribute at Component's data in the bound array buffer; false for a type that is not read.
bool PointAttribute(GLuint Attribute, const FVertexStreamComponent& Component)
{
	// With an array buffer bound, GL takes this pointer argument as a byte offset into that
	// buffer.
	const auto* Offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(Component.Offset));
	const GLsizei Stride = static_cast<GLsizei>(Component.Stride);
	switch (Component.Type)
	{
	case VET_Float1:
		glVertexAttribPointer(Attribute, 1, GL_FLOAT, GL_FALSE, Stride, Offset);
		break;
	case VET_Float2:
		glVertexAttribPointer(Attribute, 2, GL_FLOAT, GL_FALSE, Stride, Offset);
		break;
	case VET_Float3:
		glVertexAttribPointer(Attribute, 3, GL_FLOAT, GL_FALSE, Stride, Offset);
		break;
	case VET_Float4:
		glVertexAttribPointer(Attribute, 4, GL_FLOAT, GL_FALSE, Stride, Offset);
		break;
	// Four bytes scaled to 0 to 1 (255 reads as 1.0), so a signed direction still has to be
	// unpacked by whoever reads the attribute.
	case VET_PackedNormal:
		glVertexAttribPointer(Attribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, Stride, Offset);
		break;
	default:
		return false;
	}
	glEnableVertexAttribArray(Attribute);
	return true;
}

void PointInstanceAttributes()
{
	// A record is 52 bytes: the matrix rows start at 0, 16 and 32, the material row number at 48.
	const GLsizei Stride = sizeof(FGLInstance);
	auto At = [](size_t Offset) { return reinterpret_cast<const void*>(Offset); };
	for (GLuint Row = 0; Row < 3; ++Row)
	{
		const GLuint Attribute = GLShading::ModelAttribute + Row;
		glVertexAttribPointer(Attribute, 4, GL_FLOAT, GL_FALSE, Stride, At(offsetof(FGLInstance, ModelRows) + Row * 4 * sizeof(float)));
		// Divisor 1 moves the attribute on once per instance instead of once per vertex.
		glVertexAttribDivisor(Attribute, 1);
		glEnableVertexAttribArray(Attribute);
	}
	glVertexAttribIPointer(GLShading::MaterialAttribute, 1, GL_UNSIGNED_INT, Stride, At(offsetof(FGLInstance, Material)));
	glVertexAttribDivisor(GLShading::MaterialAttribute, 1);
	glEnableVertexAttribArray(GLShading::MaterialAttribute);
}
}

bool FGLGeometryCache::FArrayKey::operator==(const FArrayKey& Other) const
{
	for (int32 Index = 0; Index < 4; ++Index)
	{
		if (Streams[Index] != Other.Streams[Index]) return false;
	}
	for (int32 Index = 0; Index < 8; ++Index)
	{
		if (Layout[Index] != Other.Layout[Index]) return false;
	}
	return Indices == Other.Indices;
}

size_t FGLGeometryCache::FArrayKeyHash::operator()(const FArrayKey& Key) const
{
	// Must cover nothing that operator== ignores, or equal keys could land in different buckets
	// and be built twice.
	size_t Hash = std::hash<const void*>()(Key.Indices);
	auto Mix = [&Hash](size_t Value) { Hash ^= Value + 0x9e3779b97f4a7c15ull + (Hash << 6) + (Hash >> 2); };
	for (const FRHIBuffer* Stream : Key.Streams) Mix(std::hash<const void*>()(Stream));
	for (uint32 Value : Key.Layout) Mix(Value);
	return Hash;
}

FGLGeometryCache::~FGLGeometryCache()
{
	for (auto& [Key, Array] : Arrays) glDeleteVertexArrays(1, &Array.VertexArray);
	for (auto& [Key, Buffer] : Buffers) glDeleteBuffers(1, &Buffer.Name);
}

void FGLGeometryCache::BeginPicture()
{
	++Picture;
}

GLuint FGLGeometryCache::BufferFor(FRHIBuffer* Source, GLenum Target)
{
	// The look-up creates an empty entry for a new buffer; Name 0 tells it apart from one already
	// set up.
	FBuffer& Entry = Buffers[Source];
	if (!Entry.Name)
	{
		// This reference keeps Source alive, which the raw pointers in the array keys rely on.
		Entry.Source = Source;
		glGenBuffers(1, &Entry.Name);
	}
	// 0 means never uploaded, which holds because BeginPicture makes the first picture 1. A
	// changing buffer last uploaded in picture 4 is uploaded once in picture 5, and further uses
	// in 5 skip it.
	if (Entry.UploadedInPicture == 0 || (IsChanging(*Source) && Entry.UploadedInPicture != Picture))
	{
		glBindBuffer(Target, Entry.Name);
		// New data goes under the same GL name, so vertex arrays that already refer to it stay
		// valid.
		glBufferData(Target, Source->GetSize(), Source->GetData(), GL_STATIC_DRAW);
		Entry.UploadedInPicture = Picture;
	}
	return Entry.Name;
}

// InstanceBuffer is not part of the key: a stored array goes on reading the instance buffer it was
// built with, so callers have to pass the same one each time.
FGLVertexArray FGLGeometryCache::VertexArrayFor(const FLocalVertexFactory& Factory, const FIndexBuffer& IndexBuffer, GLuint InstanceBuffer)
{
	const FLocalVertexFactory::FDataType& Data = Factory.GetData();
	FRHIBuffer* Indices = IndexBuffer.IndexBufferRHI.GetReference();
	FRHIBuffer* Position = StreamBuffer(Data.PositionComponent);
	if (!Indices || !Position || Indices->GetSize() == 0) return {};
	// The second texture-coordinate channel is the light map's.
	const FVertexStreamComponent* Components[4] = {&Data.PositionComponent, &Data.TangentBasisComponents[1], nullptr, nullptr};
	for (int32 Channel = 0; Channel < 2 && Channel < Data.TextureCoordinates.Num(); ++Channel)
		Components[2 + Channel] = &Data.TextureCoordinates[Channel];
	FArrayKey Key;
	Key.Indices = Indices;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// A missing component leaves its null stream and zero layout in the key, so factories with
		// and without it get different arrays.
		if (!Components[Index]) continue;
		Key.Streams[Index] = StreamBuffer(*Components[Index]);
		Key.Layout[Index * 2] = Components[Index]->Offset;
		// Stride and type share one value, the type in the low four bits: a stride of 24 gives 384
		// plus the type.
		Key.Layout[Index * 2 + 1] = Components[Index]->Stride << 4 | uint32(Components[Index]->Type);
	}
	auto Found = Arrays.find(Key);
	if (Found != Arrays.end())
	{
		// Buffers made for change are uploaded again once per picture.
		for (const FRHIBuffer* Stream : Key.Streams)
		{
			if (Stream && IsChanging(*Stream)) BufferFor(const_cast<FRHIBuffer*>(Stream), GL_ARRAY_BUFFER);
		}
		// Uploaded through the array buffer target because the element buffer binding belongs to
		// the bound vertex array, and binding there could change an array that is still bound.
		if (IsChanging(*Indices)) BufferFor(Indices, GL_ARRAY_BUFFER);
		return Found->second;
	}

	FGLVertexArray Array;
	Array.IndexStride = static_cast<FRHIIndexBuffer*>(Indices)->GetStride() == 2 ? 2 : 4;
	Array.IndexType = Array.IndexStride == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
	glGenVertexArrays(1, &Array.VertexArray);
	glBindVertexArray(Array.VertexArray);
	const GLuint Attributes[4] = {
		GLShading::PositionAttribute, GLShading::NormalAttribute, GLShading::TexCoordAttribute, GLShading::LightMapCoordAttribute};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		FRHIBuffer* Stream = Components[Index] ? StreamBuffer(*Components[Index]) : nullptr;
		if (!Stream) continue;
		// BufferFor binds only when it uploads, so the buffer is bound here in any case; the
		// attribute pointer records whichever one is bound at that moment.
		glBindBuffer(GL_ARRAY_BUFFER, BufferFor(Stream, GL_ARRAY_BUFFER));
		PointAttribute(Attributes[Index], *Components[Index]);
	}
	glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
	PointInstanceAttributes();
	// Recorded in the vertex array, so it has to happen while the array is bound; unbinding it
	// afterwards keeps later element buffer bindings out of it.
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, BufferFor(Indices, GL_ELEMENT_ARRAY_BUFFER));
	glBindVertexArray(0);
	Arrays.emplace(Key, Array);
	return Array;
}

void FGLGeometryCache::Sweep()
{
	// Every buffer a key names is held by the cache, so its count is read without a look-up.
	auto IsLetGo = [](const FRHIBuffer* Buffer) { return Buffer && Buffer->GetRefCount() == 1; };
	// Arrays go first: their keys hold plain pointers, and dropping a buffer entry gives up the
	// last reference to the RHI buffer they point at.
	for (auto It = Arrays.begin(); It != Arrays.end();)
	{
		bool bLetGo = IsLetGo(It->first.Indices);
		for (const FRHIBuffer* Stream : It->first.Streams) bLetGo = bLetGo || IsLetGo(Stream);
		if (bLetGo)
		{
			glDeleteVertexArrays(1, &It->second.VertexArray);
			It = Arrays.erase(It);
		}
		else
		{
			++It;
		}
	}
	for (auto It = Buffers.begin(); It != Buffers.end();)
	{
		// A count of 1 is the cache's own reference, so nobody else can draw with this buffer any
		// more.
		if (It->second.Source->GetRefCount() == 1)
		{
			glDeleteBuffers(1, &It->second.Name);
			It = Buffers.erase(It);
		}
		else
		{
			++It;
		}
	}
}
