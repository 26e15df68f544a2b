/*
 * Builds the stream list and the vertex elements that point into it by index, sharing a stream
 * between components where they can.
 */
#include "Rendering/VertexFactory.h"

void FVertexFactory::ReleaseRHI()
{
	// Elements hold indices into Streams, so both are emptied together.
	Streams.Empty();
	Declaration.Empty();
}

FVertexElement FVertexFactory::AccessStreamComponent(const FVertexStreamComponent& Component, uint8 AttributeIndex)
{
	int32 StreamIndex = INDEX_NONE;
	for (int32 I = 0; I < Streams.Num(); ++I)
	{
		const FVertexStream& Stream = Streams[I];
		// Offset is left out of the match: inputs at offsets 0 and 12 of one 32-byte vertex become
		// two elements on the same stream.
		if (Stream.VertexBuffer == Component.VertexBuffer && Stream.Stride == Component.Stride &&
			Stream.bUseInstanceIndex == Component.bUseInstanceIndex)
		{
			StreamIndex = I;
			break;
		}
	}
	if (StreamIndex == INDEX_NONE)
	{
		StreamIndex = Streams.Add({Component.VertexBuffer, Component.Stride, Component.bUseInstanceIndex});
	}
	FVertexElement Element;
	Element.StreamIndex = static_cast<uint8>(StreamIndex);
	Element.Offset = Component.Offset;
	Element.Type = Component.Type;
	Element.AttributeIndex = AttributeIndex;
	Element.Stride = Component.Stride;
	Element.bUseInstanceIndex = Component.bUseInstanceIndex;
	return Element;
}
