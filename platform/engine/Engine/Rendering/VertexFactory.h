#pragma once

// Vertex factories: which vertex buffers feed which shader inputs. A
// factory's InitRHI turns its stream components into a vertex declaration:
// one element per bound input, each naming its stream (one stream per
// distinct buffer, offset and stride), its attribute index and its type.

#include "Rendering/RenderResource.h"

enum EVertexElementType
{
	VET_None,
	VET_Float1,
	VET_Float2,
	VET_Float3,
	VET_Float4,
	VET_PackedNormal
};

// One input read from a vertex buffer: at Offset in each Stride-byte vertex.
struct FVertexStreamComponent
{
	const FVertexBuffer* VertexBuffer = nullptr;
	uint32 Offset = 0;
	uint32 Stride = 0;
	EVertexElementType Type = VET_None;
	bool bUseInstanceIndex = false;

	FVertexStreamComponent() = default;
	FVertexStreamComponent(
		const FVertexBuffer* InVertexBuffer, uint32 InOffset, uint32 InStride, EVertexElementType InType, bool bInUseInstanceIndex = false)
		: VertexBuffer(InVertexBuffer), Offset(InOffset), Stride(InStride), Type(InType), bUseInstanceIndex(bInUseInstanceIndex)
	{
	}
};

struct FVertexStream
{
	const FVertexBuffer* VertexBuffer = nullptr;
	uint32 Stride = 0;
	bool bUseInstanceIndex = false;
};

struct FVertexElement
{
	uint8 StreamIndex = 0;
	uint32 Offset = 0;
	EVertexElementType Type = VET_None;
	uint8 AttributeIndex = 0;
	uint32 Stride = 0;
	bool bUseInstanceIndex = false;
};

class FVertexFactory : public FRenderResource
{
public:
	void ReleaseRHI() override;
	const TCHAR* GetFriendlyName() const override { return TEXT("FVertexFactory"); }

	const TArray<FVertexStream>& GetStreams() const { return Streams; }
	// Built by InitRHI; empty before and after release.
	const TArray<FVertexElement>& GetDeclaration() const { return Declaration; }

protected:
	// The element for Component at AttributeIndex, adding its stream when new.
	FVertexElement AccessStreamComponent(const FVertexStreamComponent& Component, uint8 AttributeIndex);
	void InitDeclaration(TArray<FVertexElement> Elements) { Declaration = std::move(Elements); }

	TArray<FVertexStream> Streams;

private:
	TArray<FVertexElement> Declaration;
};
