#pragma once

// FLocalVertexFactory: the engine's vertex factory for meshes in local
// space: a position, a tangent basis (tangent X and tangent Z, the normal),
// up to MaxTexCoords texture-coordinate channels, a light-map coordinate and
// a vertex colour. Set the streams with SetData on the render thread; InitRHI
// builds the declaration from them. Components without a vertex buffer are
// not bound; texture-coordinate channels beyond MaxTexCoords are left out.

#include "Rendering/VertexFactory.h"

class FLocalVertexFactory : public FVertexFactory
{
public:
	static constexpr int32 MaxTexCoords = 4;

	// Shader attribute slots of the inputs.
	enum EAttribute : uint8
	{
		PositionAttribute = 0,
		TangentXAttribute = 1,
		TangentZAttribute = 2,
		ColorAttribute = 3,
		FirstTexCoordAttribute = 4,
		LightMapCoordinateAttribute = 15
	};

	struct FDataType
	{
		FVertexStreamComponent PositionComponent;
		FVertexStreamComponent TangentBasisComponents[2];
		TArray<FVertexStreamComponent> TextureCoordinates;
		FVertexStreamComponent LightMapCoordinateComponent;
		FVertexStreamComponent ColorComponent;
	};

	// Render thread only (checked). Re-initialises the RHI side when the
	// factory is initialised already.
	void SetData(FDataType InData);
	const FDataType& GetData() const { return Data; }

	void InitRHI() override;
	const TCHAR* GetFriendlyName() const override { return TEXT("FLocalVertexFactory"); }

protected:
	FDataType Data;
};
