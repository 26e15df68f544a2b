#pragma once

// The viewer's mesh component: its sections are shared geometries rather
// than an imported mesh asset, one material slot per section. It keeps its
// local bounds over the sections, gives triangle collision from the same
// tables and announces visibility changes. FQuarelMeshSceneProxy draws it
// on the render thread and obeys the global scene render state.

#include "Components/MeshComponent.h"
#include "CoreMinimal.h"
#include "Materials/MaterialRelevance.h"
#include "Physics/AggregateGeom.h"
#include "Physics/BodySetup.h"
#include "Physics/CollisionDataProvider.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Templates/LastResultMemo.h"

class FQuarelGeometry;
class FQuarelVertexFactory;
class UBodySetup;
class UQuarelMeshComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(QuarelMeshVisibilityChangeDelegate, UQuarelMeshComponent*, Component, bool, bVisible);

struct FQuarelMeshSection
{
	TSharedPtr<FQuarelGeometry> Geometry;
	bool bSectionVisible = true;
	bool bEnableCollision = false;
};

UCLASS()
class UQuarelMeshComponent : public UMeshComponent, public IInterface_CollisionDataProvider
{
	GENERATED_BODY(UQuarelMeshComponent, UMeshComponent)

public:
	UQuarelMeshComponent();

	// Puts Geometry in section Index (growing the sections with empty ones up
	// to it). An invalid geometry is refused with false, changing nothing.
	bool CreateMeshSection(int Index, TSharedPtr<FQuarelGeometry> Geometry, bool bEnableCollision);
	// Null for an index outside the sections.
	FQuarelMeshSection* GetMeshSection(int Index);
	int32 GetNumSections() const { return MeshSections.Num(); }
	void ClearMeshSections();
	// Becomes a copy of the sections of Source whose material is translucent,
	// without collision and without materials of its own.
	void SetTranslucentSections(UQuarelMeshComponent* Source);
	// Marks the render state dirty only when either value changes.
	void SetRenderDepthAndSetncil(bool bInRenderCustomDepth, int StencilValue);

	const FBoxSphereBounds& GetLocalBounds() const { return LocalBounds; }

	// UPrimitiveComponent
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	UBodySetup* GetBodySetup() override;
	int32 GetNumMaterials() const override { return MeshSections.Num(); }
	FPrimitiveSceneProxy* CreateSceneProxy() override;

	// IInterface_CollisionDataProvider
	bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool InUseAllTriData) override;
	bool ContainsPhysicsTriMeshData(bool InUseAllTriData) const override;
	bool WantsNegXTriMesh() override { return false; }
	// One trace mesh per geometry table, shared by every mesh drawing it.
	bool GetSharedTraceMeshes(TArray<FTraceMeshPart>& OutParts) override;

	// Not reflected: bound by name to the owner's handler.
	QuarelMeshVisibilityChangeDelegate VisibilityChangedDelegate;

	UPROPERTY()
	UBodySetup* QuarelMeshBodySetup = nullptr;

protected:
	void OnVisibilityChanged() override;

private:
	void UpdateLocalBounds();
	void UpdateCollision();
	void CreateQuarelMeshBodySetup();
	ECollisionTraceFlag BodyTraceFlag() const;

	// Index = material slot.
	TArray<FQuarelMeshSection> MeshSections;
	FBoxSphereBounds LocalBounds;
	bool bUseComplexAsSimpleCollision = true;
	// The last rotation and scale the bounds were turned by, and what that
	// gave: a node is placed in several steps, often with the same transform
	// again, and most moves (a switch between scene states, a slide) keep
	// the rotation and the scale, leaving only the translation to add.
	struct FTurn
	{
		FQuat Rotation;
		FVector Scale3D;
	};
	mutable TLastResultMemo<FTurn, FBoxSphereBounds> TurnedBounds;
};

// The render thread's copy of a mesh component: per section the material,
// the vertex factory, the index buffer and the counts, taken at construction.
class FQuarelMeshSceneProxy : public FPrimitiveSceneProxy
{
public:
	explicit FQuarelMeshSceneProxy(UQuarelMeshComponent* Component);

	void GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily& ViewFamily, uint32 VisibilityMap,
		FMeshElementCollector& Collector) const override;
	FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const override;
	bool CanBeOccluded() const override { return !MaterialRelevance.bDisableDepthTest; }
	uint32 GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }

private:
	struct FSectionDraw
	{
		bool bVisible = false;
		// The section's own material's.
		const FMaterialRenderProxy* MaterialProxy = nullptr;
		const FQuarelVertexFactory* VertexFactory = nullptr;
		const FIndexBuffer* IndexBuffer = nullptr;
		int32 NumIndices = 0;
		int32 NumVertices = 0;
	};

	// The material the section is drawn with in the current render state.
	const FMaterialRenderProxy* ChooseMaterialProxy(int32 SectionIndex, int32 RenderState) const;
	FPrimitiveViewRelevance MakeViewRelevance(const FSceneView* View, int32 RenderState) const;

	FMaterialRelevance MaterialRelevance;
	// What GetViewRelevance gives in the normal render state, as nothing it
	// depends on changes during the proxy's life: a frame may ask every
	// primitive of a large scene.
	FPrimitiveViewRelevance NormalViewRelevance;
	// Most meshes have one section: held in the proxy, next to what the draw reads.
	TArray<FSectionDraw, TInlineAllocator<1>> Sections;
};
