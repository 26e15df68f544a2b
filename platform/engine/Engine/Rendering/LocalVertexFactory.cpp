/*
 * Turns the stream components given to SetData into a vertex declaration. SetData stores them and
 * calls UpdateRHI; InitRHI then binds each component that has a buffer to its fixed attribute
 * slot.
 */
#include "Rendering/LocalVertexFactory.h"

#include "Rendering/RenderingThread.h"

void FLocalVertexFactory::SetData(FDataType InData)
{
	checkf(IsInRenderingThread(), TEXT("FLocalVertexFactory::SetData runs on the render thread"));
	Data = std::move(InData);
	UpdateRHI();
}

void FLocalVertexFactory::InitRHI()
{
	const int32 NumTexCoords = FMath::Min(Data.TextureCoordinates.Num(), MaxTexCoords);
	// Position, two tangents, colour, light map and the texture coordinates at most.
	const int32 MostElements = 5 + NumTexCoords;
	TArray<FVertexElement> Elements;
	Elements.Reserve(MostElements);
	Streams.Reserve(MostElements);
	auto Bind = [this, &Elements](const FVertexStreamComponent& Component, uint8 Attribute) {
		// A component without a buffer is skipped and the others keep their slots, since the
		// attribute is passed explicitly.
		if (Component.VertexBuffer) Elements.Add(AccessStreamComponent(Component, Attribute));
	};
	Bind(Data.PositionComponent, PositionAttribute);
	Bind(Data.TangentBasisComponents[0], TangentXAttribute);
	Bind(Data.TangentBasisComponents[1], TangentZAttribute);
	Bind(Data.ColorComponent, ColorAttribute);
	for (int32 I = 0; I < NumTexCoords; ++I)
	{
		// Six channels would bind the first four, at attributes 4 to 7.
		Bind(Data.TextureCoordinates[I], static_cast<uint8>(FirstTexCoordAttribute + I));
	}
	Bind(Data.LightMapCoordinateComponent, LightMapCoordinateAttribute);
	InitDeclaration(std::move(Elements));
}
