#pragma once

// The render side of a widget component: its plane as a quad of the draw
// size around the pivot (see Components/WidgetComponent.h for the layout),
// texture coordinates running with the widget's x and y, drawn with the
// engine's local vertex factory like the scene's meshes.

#include "Rendering/LocalVertexFactory.h"
#include "Rendering/PrimitiveSceneProxy.h"

class UMaterialInterface;
class UWidgetComponent;

class FWidgetComponentSceneProxy final : public FPrimitiveSceneProxy
{
public:
	FWidgetComponentSceneProxy(
		const UWidgetComponent* Component, const UMaterialInterface* Material, FVector2D DrawSize, FVector2D Pivot, bool bTwoSided);
	~FWidgetComponentSceneProxy() override;

	void GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap,
		FMeshElementCollector& Collector) const override;

private:
	const FMaterialRenderProxy* Material;
	bool bTwoSided;
	FVertexBuffer PositionBuffer;
	FVertexBuffer NormalBuffer;
	FVertexBuffer TexCoordBuffer;
	FIndexBuffer IndexBuffer;
	FLocalVertexFactory Factory;
};
