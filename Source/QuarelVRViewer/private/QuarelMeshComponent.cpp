/*
 * Draws and collides a set of sections that share their geometry with other holders. A change of
 * sections runs UpdateLocalBounds, UpdateCollision and MarkRenderStateDirty, because bounds,
 * physics body and scene proxy each keep something derived from them. The physics side reads the
 * sections through GetPhysicsTriMeshData or GetSharedTraceMeshes, which must number faces alike.
 * The scene proxy takes a snapshot of the sections and chooses between their materials and the one
 * of the global render state.
 */
#include "QuarelMeshComponent.h"

#include "Materials/Material.h"
#include "Physics/BodySetup.h"
#include "Physics/PhysicsSettings.h"
#include "QuarelGeometry.h"
#include "QuarelMaterial.h"
#include "QuarelViewerGameState.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UQuarelMeshComponent)

UQuarelMeshComponent::UQuarelMeshComponent()
{
	bCastShadowAsTwoSided = true;
}

bool UQuarelMeshComponent::CreateMeshSection(int Index, TSharedPtr<FQuarelGeometry> Geometry, bool bEnableCollision)
{
	if (Index < 0 || !Geometry || !Geometry->IsValidGeometry()) return false;
	// Sections skipped by the growth stay without geometry: Index 4 on two sections leaves 2 and 3
	// empty, and the loops below pass over them. Growing can also move the array, so a pointer
	// from GetMeshSection must not be kept across it.
	if (Index >= MeshSections.Num()) MeshSections.SetNum(Index + 1);
	FQuarelMeshSection& Section = MeshSections[Index];
	Section.Geometry = Geometry;
	Section.bSectionVisible = true;
	Section.bEnableCollision = bEnableCollision;
	UpdateLocalBounds();
	UpdateCollision();
	MarkRenderStateDirty();
	return true;
}

FQuarelMeshSection* UQuarelMeshComponent::GetMeshSection(int Index)
{
	return MeshSections.IsValidIndex(Index) ? &MeshSections[Index] : nullptr;
}

void UQuarelMeshComponent::ClearMeshSections()
{
	if (MeshSections.Num() == 0) return;
	MeshSections.Empty();
	UpdateLocalBounds();
	UpdateCollision();
	MarkRenderStateDirty();
}

// Packs the translucent sections of Source from 0 upward, without collision: if sections 1 and 3
// are translucent, they become 0 and 1. The geometry is shared, not copied. A null Source leaves
// the component empty.
void UQuarelMeshComponent::SetTranslucentSections(UQuarelMeshComponent* Source)
{
	ClearMeshSections();
	if (!Source) return;
	bool bAdded = false;
	for (int32 Index = 0; Index < Source->MeshSections.Num(); ++Index)
	{
		UMaterialInterface* Material = Source->GetMaterial(Index);
		if (!Material || !IsTranslucentBlendMode(Material->GetBlendMode())) continue;
		// No material slot is set here: the sections draw (into custom depth
		// only) with the engine's default surface material.
		bAdded |= CreateMeshSection(MeshSections.Num(), Source->MeshSections[Index].Geometry, false);
	}
	if (!bAdded) return;
	UpdateLocalBounds();
	UpdateCollision();
	MarkRenderStateDirty();
}

void UQuarelMeshComponent::SetRenderDepthAndSetncil(bool bInRenderCustomDepth, int StencilValue)
{
	// The proxy stores the custom depth flag in its relevance when it is built, so a change needs
	// a new proxy; equal values return early to spare that.
	if (bRenderCustomDepth == bInRenderCustomDepth && CustomDepthStencilValue == StencilValue) return;
	bRenderCustomDepth = bInRenderCustomDepth;
	CustomDepthStencilValue = StencilValue;
	MarkRenderStateDirty();
}

FBoxSphereBounds UQuarelMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	// The turned and scaled box is kept for its rotation and scale and the translation added
	// afterwards, so a component that only moves does not turn its box again.
	FBoxSphereBounds World = TurnedBounds.Get(FTurn{LocalToWorld.GetRotation(), LocalToWorld.GetScale3D()},
		[this](const FTurn& Turn) { return LocalBounds.TurnBy(Turn.Rotation, Turn.Scale3D); });
	World.Origin = World.Origin + LocalToWorld.GetTranslation();
	return World;
}

void UQuarelMeshComponent::UpdateLocalBounds()
{
	FBox Box;
	for (const FQuarelMeshSection& Section : MeshSections)
	{
		if (Section.Geometry && Section.Geometry->Bounds.IsValid) Box += Section.Geometry->Bounds;
	}
	// Hidden sections count in the box too. Without geometry the bounds are a single point at the
	// component's own place.
	LocalBounds = Box.IsValid ? FBoxSphereBounds(Box) : FBoxSphereBounds(FVector::ZeroVector, FVector::ZeroVector, 0.0f);
	// LocalBounds is not part of the cache key, so the old turned box must go before UpdateBounds
	// asks for it.
	TurnedBounds.Reset();
	UpdateBounds();
	MarkRenderTransformDirty();
}

ECollisionTraceFlag UQuarelMeshComponent::BodyTraceFlag() const
{
	return bUseComplexAsSimpleCollision ? CTF_UseComplexAsSimple : CTF_UseDefault;
}

void UQuarelMeshComponent::CreateQuarelMeshBodySetup()
{
	if (QuarelMeshBodySetup) return;
	QuarelMeshBodySetup = NewObject<UBodySetup>(this, NAME_None, IsTemplate() ? RF_Public : RF_NoFlags);
	QuarelMeshBodySetup->BodySetupGuid = FGuid::NewGuid();
	QuarelMeshBodySetup->bGenerateMirroredCollision = false;
	QuarelMeshBodySetup->bDoubleSidedGeometry = true;
	QuarelMeshBodySetup->CollisionTraceFlag = BodyTraceFlag();
}

void UQuarelMeshComponent::UpdateCollision()
{
	// The old physics state goes before the body it was made from changes, and the new one comes
	// last, when the meshes exist. The trace flag is read again because
	// bUseComplexAsSimpleCollision may have changed since the body was made, and the new GUID
	// marks its data as different from that of the old geometry.
	if (IsPhysicsStateCreated()) DestroyPhysicsState();
	CreateQuarelMeshBodySetup();
	// The body has no simple shapes: the component adds none.
	QuarelMeshBodySetup->AggGeom.ConvexElems.Empty();
	QuarelMeshBodySetup->CollisionTraceFlag = BodyTraceFlag();
	QuarelMeshBodySetup->BodySetupGuid = FGuid::NewGuid();
	QuarelMeshBodySetup->InvalidatePhysicsData();
	QuarelMeshBodySetup->CreatePhysicsMeshes();
	CreatePhysicsState();
}

UBodySetup* UQuarelMeshComponent::GetBodySetup()
{
	CreateQuarelMeshBodySetup();
	return QuarelMeshBodySetup;
}

FPrimitiveSceneProxy* UQuarelMeshComponent::CreateSceneProxy()
{
	return new FQuarelMeshSceneProxy(this);
}

// Joins the colliding sections into one mesh, shifting indices by the vertices before them. If the
// first has 4 vertices and 2 triangles, index 0 of the second becomes 4 and its first triangle is
// face 2. Two sections on one vertex table add it twice.
bool UQuarelMeshComponent::GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool /*InUseAllTriData*/)
{
	if (!CollisionData) return false;
	// One list for texture channel 0, so that hits can report the texture
	// coordinates; a section without that channel gives zeros, keeping the
	// list one entry per collision vertex.
	const bool bWithUVs = UPhysicsSettings::Get()->bSupportUVFromHitResults;
	if (bWithUVs) CollisionData->UVs.AddDefaulted();

	int32 VertexBase = 0;
	for (int32 SectionIndex = 0; SectionIndex < MeshSections.Num(); ++SectionIndex)
	{
		const FQuarelMeshSection& Section = MeshSections[SectionIndex];
		if (!Section.bEnableCollision || !Section.Geometry) continue;
		const FQuarelGeometry& Geometry = *Section.Geometry;
		const TArray<FVector>& Positions = Geometry.VertexTable->Elements;
		CollisionData->Vertices.Append(Positions);
		if (bWithUVs)
		{
			TArray<FVector2D>& UVs = CollisionData->UVs[0];
			// Takes as many pairs as there are positions, so the coordinate table must be at least
			// as long as the vertex table.
			if (Geometry.UVTables.Num() > 0 && Geometry.UVTables[0])
				UVs.Append(Geometry.UVTables[0]->Elements.GetData(), Positions.Num());
			else
				UVs.AddZeroed(Positions.Num());
		}
		const TArray<int32>& Indices = Geometry.IndexTable->Elements;
		const int32 NumTriangles = Indices.Num() / 3;
		const int32* Corner = Indices.GetData();
		CollisionData->Indices.Reserve(CollisionData->Indices.Num() + NumTriangles);
		CollisionData->MaterialIndices.Reserve(CollisionData->MaterialIndices.Num() + NumTriangles);
		for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle, Corner += 3)
		{
			CollisionData->Indices.Add(FTriIndices(Corner[0] + VertexBase, Corner[1] + VertexBase, Corner[2] + VertexBase));
			// The section's own index, not its place among the colliding ones, so a face leads
			// back to its section and material slot.
			CollisionData->MaterialIndices.Add(static_cast<uint16>(SectionIndex));
		}
		VertexBase = CollisionData->Vertices.Num();
	}
	CollisionData->bFlipNormals = true;
	CollisionData->bDeformableMesh = true;
	CollisionData->bFastCook = true;
	return true;
}

bool UQuarelMeshComponent::GetSharedTraceMeshes(TArray<FTraceMeshPart>& OutParts)
{
	// The sections GetPhysicsTriMeshData gives, in its order, so that face indices agree.
	int32 FirstFace = 0;
	for (const FQuarelMeshSection& Section : MeshSections)
	{
		if (!Section.bEnableCollision || !Section.Geometry) continue;
		const FQuarelGeometry& Geometry = *Section.Geometry;
		if (!Geometry.IndexTable) continue;
		if (TSharedPtr<FTriangleTraceMesh> Mesh = Geometry.IndexTable->GetTraceMesh(Geometry.VertexTable)) OutParts.Add({Mesh, FirstFace});
		// Advances even when no trace mesh was returned, so later sections keep their face
		// numbers: after a first section of 12 triangles the next starts at 12.
		FirstFace += Geometry.IndexTable->Elements.Num() / 3;
	}
	return true;
}

// Tells whether there is a triangle to collide with, which the result of GetPhysicsTriMeshData
// does not: that is true even for no sections.
bool UQuarelMeshComponent::ContainsPhysicsTriMeshData(bool /*InUseAllTriData*/) const
{
	for (const FQuarelMeshSection& Section : MeshSections)
	{
		if (Section.bEnableCollision && Section.Geometry && Section.Geometry->GetNumIndices() >= 3) return true;
	}
	return false;
}

void UQuarelMeshComponent::OnVisibilityChanged()
{
	Super::OnVisibilityChanged();
	const bool bNowVisible = IsVisible();
	SetCollisionEnabled(bNowVisible ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
	VisibilityChangedDelegate.Broadcast(this, bNowVisible);
	// A copy, since ending an overlap can change the component's own list during the loop.
	const TArray<FOverlapInfo> Overlaps = GetOverlapInfos();
	for (const FOverlapInfo& Overlap : Overlaps) EndComponentOverlap(Overlap, true, false);
}

FQuarelMeshSceneProxy::FQuarelMeshSceneProxy(UQuarelMeshComponent* Component) : FPrimitiveSceneProxy(Component)
{
	MaterialRelevance = Component->GetMaterialRelevance(GetScene().GetFeatureLevel());
	for (int32 Index = 0; Index < Component->GetNumSections(); ++Index)
	{
		const UMaterialInterface* Material = Component->GetMaterial(Index);
		if (!Material) Material = UMaterial::GetDefaultMaterial(MD_Surface);

		// Sections without geometry get an entry too, so that positions here match section and
		// material indices. An entry refers to the geometry's buffers of this moment; a later
		// change to the section shows only in a new proxy.
		FSectionDraw Draw;
		Draw.MaterialProxy = Material->GetRenderProxy(IsSelected(), false);
		const FQuarelMeshSection* Section = Component->GetMeshSection(Index);
		if (Section->Geometry)
		{
			Draw.bVisible = Section->bSectionVisible;
			Draw.VertexFactory = Section->Geometry->GetVertexFactory();
			Draw.IndexBuffer = Section->Geometry->IndexTable->GetBuffer();
			Draw.NumIndices = Section->Geometry->GetNumIndices();
			Draw.NumVertices = Section->Geometry->GetNumVertices();
		}
		Sections.Add(Draw);
	}
	// Needs MaterialRelevance from above. It is built without a view because the one result serves
	// all views while the render state is normal.
	NormalViewRelevance = MakeViewRelevance(nullptr, RenderStateNormal);
	// Only visible sections are drawn, in every render state.
	if (!Sections.ContainsByPredicate([](const FSectionDraw& Draw) { return Draw.bVisible; })) SetDrawsNothing();
	// The draws follow the render state, which marks them stale when it
	// changes; of the placement they read the uniform buffer and the mirroring.
	SetKeepsMeshDraws();
	SetKeptDrawsFollowMoves();
}

// A render state's material replaces those of all sections alike; a state without one falls back
// to the section's own.
const FMaterialRenderProxy* FQuarelMeshSceneProxy::ChooseMaterialProxy(int32 SectionIndex, int32 RenderState) const
{
	if (RenderState != RenderStateNormal)
	{
		const UMaterialInterface* StateMaterial = FQuarelMaterial::GetRenderStateMaterial(static_cast<EQuarelSceneRenderState>(RenderState));
		if (const FMaterialRenderProxy* Proxy = StateMaterial ? StateMaterial->GetRenderProxy(IsSelected(), false) : nullptr)
		{
			return Proxy;
		}
	}
	return Sections[SectionIndex].MaterialProxy;
}

void FQuarelMeshSceneProxy::GetDynamicMeshElements(
	const TArray<const FSceneView*>& Views, const FSceneViewFamily& /*ViewFamily*/, uint32 VisibilityMap, FMeshElementCollector& Collector) const
{
	const int32 RenderState = AQuarelViewerGameState::GetRenderState();
	if (RenderState == RenderStateHidden) return;
	for (int32 SectionIndex = 0; SectionIndex < Sections.Num(); ++SectionIndex)
	{
		const FSectionDraw& Section = Sections[SectionIndex];
		if (!Section.bVisible) continue;
		const FMaterialRenderProxy* MaterialProxy = ChooseMaterialProxy(SectionIndex, RenderState);
		for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
		{
			// One bit per view: a map of 5 collects batches for views 0 and 2.
			if (!(VisibilityMap & (1u << ViewIndex))) continue;
			FMeshBatch& Mesh = Collector.AllocateMesh();
			FMeshBatchElement& Element = Mesh.Elements[0];
			Element.IndexBuffer = Section.IndexBuffer;
			Element.PrimitiveUniformBuffer = GetUniformBuffer();
			Element.FirstIndex = 0;
			Element.NumPrimitives = static_cast<uint32>(Section.NumIndices / 3);
			Element.MinVertexIndex = 0;
			Element.MaxVertexIndex = static_cast<uint32>(Section.NumVertices - 1);
			Mesh.bWireframe = false;
			Mesh.VertexFactory = Section.VertexFactory;
			Mesh.MaterialRenderProxy = MaterialProxy;
			// A mirrored placement reverses the triangles' winding, so culling is reversed with
			// it; otherwise the wrong faces would be dropped.
			Mesh.ReverseCulling = IsLocalToWorldDeterminantNegative();
			Mesh.Type = PT_TriangleList;
			Mesh.DepthPriorityGroup = SDPG_World;
			Mesh.bCanApplyViewModeOverrides = false;
			Collector.AddMesh(ViewIndex, Mesh);
		}
	}
}

FPrimitiveViewRelevance FQuarelMeshSceneProxy::GetViewRelevance(const FSceneView* View) const
{
	const int32 RenderState = AQuarelViewerGameState::GetRenderState();
	return RenderState == RenderStateNormal ? NormalViewRelevance : MakeViewRelevance(View, RenderState);
}

FPrimitiveViewRelevance FQuarelMeshSceneProxy::MakeViewRelevance(const FSceneView* View, int32 RenderState) const
{
	FPrimitiveViewRelevance Result;
	Result.bDrawRelevance = IsShown(View);
	Result.bShadowRelevance = IsShadowCast(View);
	// Dynamic, because the sections reach the renderer through GetDynamicMeshElements.
	Result.bDynamicRelevance = true;
	Result.bRenderInMainPass = ShouldRenderInMainPass();
	Result.bRenderCustomDepth = ShouldRenderCustomDepth();
	Result.bUsesLightingChannels = GetLightingChannelMask() != GetDefaultLightingChannelMask();
	const UMaterialInterface* StateMaterial =
		RenderState != RenderStateNormal ? FQuarelMaterial::GetRenderStateMaterial(static_cast<EQuarelSceneRenderState>(RenderState)) : nullptr;
	// Without a render-state material the sections draw with their own
	// materials, so their own relevance applies.
	if (StateMaterial)
		StateMaterial->GetRelevance_Concurrent(GetScene().GetFeatureLevel()).SetPrimitiveViewRelevance(Result);
	else
		MaterialRelevance.SetPrimitiveViewRelevance(Result);
	return Result;
}
