/*
 * Tests UQuarelMeshComponent from its section data to what the renderer and the physics side get
 * from it. Tests add geometries as numbered sections, then look at the bounds, the triangle data
 * of the body setup, line trace hits, or the mesh batches of a simulated frame. Drawing goes
 * through the fixture: Draw first lets the world run its end-of-frame updates, which make the
 * scene proxy again if the render state is dirty, and then collects that proxy's batches per view.
 * A test that writes a section's fields directly must therefore mark the render state dirty before
 * it draws.
 */
#include "Materials/Material.h"
#include "MeshFixtures.h"
#include "MeshWorld.h"
#include "Physics/BodySetup.h"
#include "Physics/PhysicsSettings.h"
#include "QuarelMeshComponent.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"

#include <cmath>

namespace
{
using namespace MeshFixtures;

// Owner is declared before Mesh because members are initialised in that order and MakeMesh needs
// the actor. Both come after the world, which belongs to the base class.
class MeshComponent : public MeshWorld
{
protected:
	AActor* Owner = Spawn();
	UQuarelMeshComponent* Mesh = MakeMesh(Owner);

	static UQuarelMeshComponent* MakeMesh(AActor* InOwner)
	{
		UQuarelMeshComponent* Component = NewObject<UQuarelMeshComponent>(InOwner);
		Component->RegisterComponent();
		InOwner->SetRootComponent(Component);
		return Component;
	}

	// Runs the end-of-frame update that makes the scene proxy again.
	const FPrimitiveSceneProxy* Proxy()
	{
		World->SendAllEndOfFrameUpdates();
		return Mesh->SceneProxy;
	}

	// The draws of one frame of the mesh for Views views.
	FMeshElementCollector& Draw(int32 Views = 1)
	{
		// The proxy has to be fetched first: the updates it triggers may replace the one from an
		// earlier frame.
		const FPrimitiveSceneProxy* SceneProxy = Proxy();
		Family.Views.Reset();
		// The same view object is entered once per requested view, so the views of a frame should
		// all produce the same batches.
		for (int32 I = 0; I < Views; ++I) Family.Views.Add(&View);
		View.Family = &Family;
		// This destroys the collector of the previous frame. A reference returned by an earlier
		// Draw, or a batch array taken from it, must not be used after the next call.
		Collector = std::make_unique<FMeshElementCollector>(Views);
		StandIn::GatherDynamicMeshElements({SceneProxy}, Family, *Collector);
		return *Collector;
	}

	// Family and View point at each other and are kept as members, so they stay valid after Draw
	// returns, for instance for a later GetViewRelevance call.
	FSceneViewFamily Family;
	FSceneView View;
	std::unique_ptr<FMeshElementCollector> Collector;
};

TEST_F(MeshComponent, RefusesInvalidGeometryAndChangesNothing)
{
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeBoxGeometry(FVector(0.0f), FVector(2.0f)), true));
	const FBoxSphereBounds Bounds = Mesh->GetLocalBounds();
	const int32 Triangles = Mesh->GetBodySetup()->GetTriMeshData()->Indices.Num();

	TSharedPtr<FQuarelGeometry> NoIndices = MakeGeometry({0, 0, 0, 1, 1, 1, 0, 1, 0}, {});
	// Two vertices allow only the indices 0 and 1, so index 2 makes this geometry invalid.
	TSharedPtr<FQuarelGeometry> OutOfRange = MakeGeometry({0, 0, 0, 9, 9, 9}, {0, 1, 2});
	for (const TSharedPtr<FQuarelGeometry>& Invalid : {TSharedPtr<FQuarelGeometry>(), NoIndices, OutOfRange})
	{
		// Index 0 would replace the existing section, 1 would append one, and 4 would leave a gap.
		// A refused call must neither damage section 0 nor enlarge the section list, so the
		// geometry has to be checked before anything is changed.
		for (int32 Index : {0, 1, 4})
		{
			EXPECT_FALSE(Mesh->CreateMeshSection(Index, Invalid, true)) << Index;
			EXPECT_EQ(Mesh->GetNumSections(), 1);
			EXPECT_EQ(Mesh->GetLocalBounds(), Bounds);
			EXPECT_EQ(Mesh->GetBodySetup()->GetTriMeshData()->Indices.Num(), Triangles);
		}
	}
	EXPECT_EQ(Mesh->GetMeshSection(-1), nullptr);
	EXPECT_EQ(Mesh->GetMeshSection(1), nullptr);
}

TEST_F(MeshComponent, LocalBoundsCoverTheSectionBoxes)
{
	// A mesh without sections has a zero-sized box at its own origin.
	EXPECT_EQ(Mesh->GetLocalBounds(), FBoxSphereBounds(FVector(0.0f), FVector(0.0f), 0.0f));
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeBoxGeometry(FVector(0.0f), FVector(2.0f)), false));
	ASSERT_TRUE(Mesh->CreateMeshSection(1, MakeBoxGeometry(FVector(4.0f, 0.0f, 0.0f), FVector(6.0f, 2.0f, 2.0f)), false));
	const FBoxSphereBounds Bounds = Mesh->GetLocalBounds();
	// The boxes 0..2 and 4..6 on X join to (0, 0, 0)..(6, 2, 2). That gives the centre (3, 1, 1),
	// an equal half size, and the radius sqrt(9 + 1 + 1).
	EXPECT_EQ(Bounds.Origin, FVector(3.0f, 1.0f, 1.0f));
	EXPECT_EQ(Bounds.BoxExtent, FVector(3.0f, 1.0f, 1.0f));
	EXPECT_FLOAT_EQ(Bounds.SphereRadius, std::sqrt(11.0f));

	Owner->SetActorLocation(FVector(100.0f, 0.0f, 0.0f));
	EXPECT_EQ(Mesh->Bounds.Origin, FVector(103.0f, 1.0f, 1.0f)) << "world bounds follow the component";

	Mesh->ClearMeshSections();
	EXPECT_EQ(Mesh->GetLocalBounds(), FBoxSphereBounds(FVector(0.0f), FVector(0.0f), 0.0f));
}

TEST_F(MeshComponent, CollisionDataFromEverySectionWithCollision)
{
	// Section 0: three vertices, five indices (one whole triangle).
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 2, 1}), true));
	// Section 1: no collision; its vertices must not shift the later ones.
	ASSERT_TRUE(Mesh->CreateMeshSection(1, MakeGeometry({5, 5, 5, 6, 5, 5, 5, 6, 5}, {0, 1, 2}), false));
	// Section 2: four vertices, two triangles.
	ASSERT_TRUE(Mesh->CreateMeshSection(2, MakeGeometry({0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}, {0, 1, 2, 2, 1, 3}), true));

	UBodySetup* Body = Mesh->GetBodySetup();
	ASSERT_NE(Body, nullptr);
	// With this flag simple queries also use the triangles, which matters because the body has no
	// simple shapes at all.
	EXPECT_EQ(Body->GetCollisionTraceFlag(), CTF_UseComplexAsSimple);
	EXPECT_TRUE(Body->bDoubleSidedGeometry);
	EXPECT_FALSE(Body->bGenerateMirroredCollision);
	EXPECT_EQ(Body->AggGeom.GetElementCount(), 0);
	const FTriMeshCollisionData* Collision = Body->GetTriMeshData();
	ASSERT_NE(Collision, nullptr);
	// Three vertices from section 0 and four from section 2; section 1 adds none.
	EXPECT_EQ(Collision->Vertices.Num(), 7);
	// The first vertex of section 2. Its X is negated on the way from file to viewer coordinates,
	// hence the minus sign on the zero.
	EXPECT_EQ(Collision->Vertices[3], FVector(-0.0f, 0.0f, 1.0f));
	// Five indices make one whole triangle and the two left over are dropped; section 2 adds two
	// more.
	ASSERT_EQ(Collision->Indices.Num(), 3);
	EXPECT_EQ(Collision->Indices[0], FTriIndices(0, 1, 2));
	// Indices of section 2 are shifted by the three vertices placed before it: {0, 1, 2} becomes
	// {3, 4, 5} and {2, 1, 3} becomes {5, 4, 6}.
	EXPECT_EQ(Collision->Indices[1], FTriIndices(3, 4, 5));
	EXPECT_EQ(Collision->Indices[2], FTriIndices(5, 4, 6));
	ASSERT_EQ(Collision->MaterialIndices.Num(), 3);
	EXPECT_EQ(Collision->MaterialIndices[0], 0);
	// The material index is the section's own number, not a running count of the colliding
	// sections. Otherwise this entry would be 1.
	EXPECT_EQ(Collision->MaterialIndices[2], 2);
	EXPECT_TRUE(Collision->bFlipNormals);
	EXPECT_TRUE(Mesh->ContainsPhysicsTriMeshData(true));
}

TEST_F(MeshComponent, CollisionDataKeepsOneUVPerVertexWhenHitsReportThem)
{
	UPhysicsSettings::Get()->bSupportUVFromHitResults = true;
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}), true));
	TSharedPtr<FQuarelGeometry> NoChannels = MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
	// A geometry without texture channels must still fill its share of the UV list, or the UVs of
	// later vertices would no longer line up with their positions.
	NoChannels->UVTables.Empty();
	ASSERT_TRUE(Mesh->CreateMeshSection(1, NoChannels, true));
	FTriMeshCollisionData Collision;
	Mesh->GetPhysicsTriMeshData(&Collision, true);
	// The flag sits in a settings object shared with other tests, so it is switched back before
	// the assertions below, which leave the test at once when they fail.
	UPhysicsSettings::Get()->bSupportUVFromHitResults = false;

	ASSERT_EQ(Collision.UVs.Num(), 1);
	ASSERT_EQ(Collision.UVs[0].Num(), 6);
	// The fixture writes (0.5, 0.25) as file values and V is flipped on reading: 1 - 0.25 = 0.75.
	EXPECT_EQ(Collision.UVs[0][0], FVector2D(0.5f, 0.75f));
	// The last of the 3 + 3 entries belongs to the section without channels and is filled with
	// zero.
	EXPECT_EQ(Collision.UVs[0][5], FVector2D(0.0f, 0.0f));
}

TEST_F(MeshComponent, WithoutCollisionSectionsThereIsNoTriangleData)
{
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}), false));
	EXPECT_FALSE(Mesh->ContainsPhysicsTriMeshData(true));
	FTriMeshCollisionData Collision;
	Mesh->GetPhysicsTriMeshData(&Collision, true);
	EXPECT_EQ(Collision.Vertices.Num(), 0);
	EXPECT_EQ(Collision.Indices.Num(), 0);
}

TEST_F(MeshComponent, CustomDepthChangesOnlyWhenTheValuesDo)
{
	// Registering the component leaves the render state dirty, so it is flushed first. Otherwise
	// the next check could not tell what the call itself did.
	World->SendAllEndOfFrameUpdates();
	Mesh->SetRenderDepthAndSetncil(false, 0);
	EXPECT_FALSE(Mesh->IsRenderStateDirty());
	Mesh->SetRenderDepthAndSetncil(true, 3);
	EXPECT_TRUE(Mesh->IsRenderStateDirty());
	EXPECT_TRUE(Mesh->bRenderCustomDepth);
	EXPECT_EQ(Mesh->CustomDepthStencilValue, 3);
	World->SendAllEndOfFrameUpdates();
	Mesh->SetRenderDepthAndSetncil(true, 3);
	EXPECT_FALSE(Mesh->IsRenderStateDirty());
}

TEST_F(MeshComponent, TranslucentSectionsAreCopiedWithoutMaterialsOrCollision)
{
	TSharedPtr<FQuarelGeometry> Opaque = MakeBoxGeometry(FVector(0.0f), FVector(1.0f));
	TSharedPtr<FQuarelGeometry> Glass = MakeBoxGeometry(FVector(4.0f), FVector(5.0f));
	TSharedPtr<FQuarelGeometry> Masked = MakeBoxGeometry(FVector(7.0f), FVector(8.0f));
	TSharedPtr<FQuarelGeometry> Untextured = MakeBoxGeometry(FVector(9.0f), FVector(10.0f));
	ASSERT_TRUE(Mesh->CreateMeshSection(0, Opaque, true));
	ASSERT_TRUE(Mesh->CreateMeshSection(1, Glass, true));
	ASSERT_TRUE(Mesh->CreateMeshSection(2, Masked, true));
	ASSERT_TRUE(Mesh->CreateMeshSection(3, Untextured, true));
	Mesh->SetMaterial(0, MakeInstance(TEXT("GeneralMaterial")));
	Mesh->SetMaterial(1, MakeInstance(TEXT("Glass")));
	Mesh->SetMaterial(2, MakeInstance(TEXT("MaskMaterial")));

	UQuarelMeshComponent* Copy = MakeMesh(Spawn());
	// Only section 1 qualifies: section 0 is opaque, section 2 is masked, which does not count as
	// translucent, and section 3 has no material. The chosen section is renumbered from 0 in the
	// copy and shares the geometry object instead of duplicating it.
	Copy->SetTranslucentSections(Mesh);
	ASSERT_EQ(Copy->GetNumSections(), 1);
	EXPECT_EQ(Copy->GetMeshSection(0)->Geometry, Glass);
	EXPECT_FALSE(Copy->GetMeshSection(0)->bEnableCollision);
	EXPECT_EQ(Copy->GetMaterial(0), nullptr);
	EXPECT_EQ(Copy->GetLocalBounds().Origin, FVector(4.5f));

	// Only opaque and masked materials: the copy ends up empty.
	Mesh->SetMaterial(1, MakeInstance(TEXT("Default")));
	// Filling the copy again must first drop what it held, otherwise the glass section from the
	// first call would remain.
	Copy->SetTranslucentSections(Mesh);
	EXPECT_EQ(Copy->GetNumSections(), 0);
	EXPECT_EQ(Copy->GetLocalBounds().SphereRadius, 0.0f);
}

TEST_F(MeshComponent, DrawsEveryVisibleSectionPerView)
{
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeGeometry({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3, 0}), false));
	ASSERT_TRUE(Mesh->CreateMeshSection(1, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), false));
	ASSERT_TRUE(Mesh->CreateMeshSection(2, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), false));
	Mesh->GetMeshSection(2)->bSectionVisible = false;
	UQuarelBasicMaterial* Metal = MakeInstance(TEXT("GeneralMaterial"));
	Mesh->SetMaterial(0, Metal);
	// bSectionVisible is a plain field and writing it tells nobody, so the proxy is made again
	// only because of this call.
	Mesh->MarkRenderStateDirty();

	FMeshElementCollector& Frame = Draw(2);
	for (int32 ViewIndex = 0; ViewIndex < 2; ++ViewIndex)
	{
		const TArray<FMeshBatchAndRelevance>& Batches = Frame.GetMeshBatches(ViewIndex);
		ASSERT_EQ(Batches.Num(), 2) << "the hidden section is not drawn";
		const FMeshBatch& First = Batches[0].Mesh;
		EXPECT_EQ(First.VertexFactory, Mesh->GetMeshSection(0)->Geometry->GetVertexFactory());
		EXPECT_EQ(First.Elements[0].IndexBuffer, Mesh->GetMeshSection(0)->Geometry->IndexTable->GetBuffer());
		// Seven indices give two triangles, and the one left over is not drawn. Four vertices make
		// 3 the highest vertex index.
		EXPECT_EQ(First.Elements[0].NumPrimitives, 2u);
		EXPECT_EQ(First.Elements[0].MaxVertexIndex, 3u);
		EXPECT_EQ(First.Type, PT_TriangleList);
		EXPECT_FALSE(First.ReverseCulling);
		EXPECT_EQ(First.MaterialRenderProxy->GetMaterialInterface(), Metal);
		// A slot without material draws with the engine's default surface material.
		EXPECT_EQ(Batches[1].Mesh.MaterialRenderProxy->GetMaterialInterface(), UMaterial::GetDefaultMaterial(MD_Surface));
		const FPrimitiveUniformShaderParameters* Parameters =
			GetUniformBufferContents<FPrimitiveUniformShaderParameters>(First.Elements[0].PrimitiveUniformBuffer);
		ASSERT_NE(Parameters, nullptr);
		EXPECT_EQ(Parameters->LocalBounds, Mesh->GetLocalBounds());
	}
}

TEST_F(MeshComponent, AProxyWithoutAVisibleSectionSaysItDrawsNothing)
{
	// A mesh without sections still gets a proxy; it reports through DrawsNothing that there is
	// nothing to collect.
	ASSERT_NE(Proxy(), nullptr);
	EXPECT_TRUE(Proxy()->DrawsNothing()) << "no sections";
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), false));
	Mesh->MarkRenderStateDirty();
	EXPECT_FALSE(Proxy()->DrawsNothing());
	Mesh->GetMeshSection(0)->bSectionVisible = false;
	Mesh->MarkRenderStateDirty();
	EXPECT_TRUE(Proxy()->DrawsNothing());
	EXPECT_EQ(Draw().GetMeshBatches(0).Num(), 0);
}

TEST_F(MeshComponent, MirroredPlacementReversesCulling)
{
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), false));
	// One negative axis mirrors the mesh and reverses the winding of its triangles. Without
	// reversed culling the front faces would be the ones removed.
	Owner->SetActorScale3D(FVector(-1.0f, 1.0f, 1.0f));
	const TArray<FMeshBatchAndRelevance>& Batches = Draw().GetMeshBatches(0);
	ASSERT_EQ(Batches.Num(), 1);
	EXPECT_TRUE(Batches[0].Mesh.ReverseCulling);
}

TEST_F(MeshComponent, RenderStateChoosesTheMaterialOrHidesTheMesh)
{
	// Fills the table of render-state materials from the game state, so it has to run before the
	// X-ray material is looked up.
	FQuarelMaterial::InitializeRenderStateMaterials(GameState);
	UMaterialInterface* XRay = FQuarelMaterial::GetRenderStateMaterial(RenderStateXRay);
	ASSERT_NE(XRay, nullptr);
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), false));
	ASSERT_TRUE(Mesh->CreateMeshSection(1, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), false));
	UQuarelBasicMaterial* Metal = MakeInstance(TEXT("GeneralMaterial"));
	Mesh->SetMaterial(0, Metal);

	struct FCase
	{
		int32 State;
		int32 Draws;
		const UMaterialInterface* Section0;
	};
	// Section 1 has no material of its own, so its draws show whether a render-state material also
	// covers empty slots.
	const FCase Cases[] = {
		{RenderStateNormal, 2, Metal},
		{RenderStateXRay, 2, XRay},
		{RenderStateHidden, 0, nullptr},
		// No material in the table: the sections keep their own.
		{2, 2, Metal},
	};
	for (const FCase& Case : Cases)
	{
		GameState->SetRenderState(static_cast<EQuarelSceneRenderState>(Case.State), false);
		Mesh->MarkRenderStateDirty();
		const TArray<FMeshBatchAndRelevance>& Batches = Draw().GetMeshBatches(0);
		ASSERT_EQ(Batches.Num(), Case.Draws) << Case.State;
		// A hidden mesh has no batch to look at, so the checks below would read past the end of
		// the array.
		if (Case.Draws == 0) continue;
		EXPECT_EQ(Batches[0].Mesh.MaterialRenderProxy->GetMaterialInterface(), Case.Section0) << Case.State;
		if (Case.State == RenderStateXRay)
		{
			EXPECT_EQ(Batches[1].Mesh.MaterialRenderProxy->GetMaterialInterface(), XRay);
		}

		// The X-ray material is translucent and the own materials are opaque;
		// without a render-state material the own materials' passes apply.
		const FPrimitiveViewRelevance Relevance = Mesh->SceneProxy->GetViewRelevance(&View);
		EXPECT_TRUE(Relevance.bDrawRelevance);
		EXPECT_TRUE(Relevance.bDynamicRelevance);
		EXPECT_EQ(Relevance.bTranslucencyRelevance, Case.State == RenderStateXRay) << Case.State;
		EXPECT_EQ(Relevance.bOpaqueRelevance, Case.State != RenderStateXRay) << Case.State;
	}
}

TEST_F(MeshComponent, HidingStopsDrawingAndCollision)
{
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeBoxGeometry(FVector(0.0f), FVector(1.0f)), true));
	Mesh->SetVisibility(false);
	EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	// Proxy is asked here instead of Draw because there is no scene proxy to collect batches from.
	EXPECT_EQ(Proxy(), nullptr) << "a hidden component has no proxy to draw";
	Mesh->SetVisibility(true);
	EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
	EXPECT_EQ(Draw().GetMeshBatches(0).Num(), 1);
}

TEST_F(MeshComponent, MeshesDrawingTheSameTablesShareOneTraceMesh)
{
	// Section 0: one triangle; section 1 has no collision; section 2 (the roof) two triangles at height 5.
	ASSERT_TRUE(Mesh->CreateMeshSection(0, MakeGeometry({0, 0, 0, 10, 0, 0, 0, 10, 0}, {0, 1, 2}), true));
	ASSERT_TRUE(Mesh->CreateMeshSection(1, MakeGeometry({5, 5, 5, 6, 5, 5, 5, 6, 5}, {0, 1, 2}), false));
	TSharedPtr<FQuarelGeometry> Roof = MakeGeometry({0, 0, 5, 10, 0, 5, 0, 10, 5, 10, 10, 5}, {0, 1, 2, 2, 1, 3});
	ASSERT_TRUE(Mesh->CreateMeshSection(2, Roof, true));
	// Another mesh further on draws the roof's tables through a geometry of its own.
	UQuarelMeshComponent* Other = MakeMesh(Spawn());
	// A second geometry object over the same tables: sharing has to depend on the tables, not on
	// the geometry pointer.
	TSharedPtr<FQuarelGeometry> SameTables = MakeShared<FQuarelGeometry>();
	SameTables->VertexTable = Roof->VertexTable;
	SameTables->NormalTable = Roof->NormalTable;
	SameTables->UVTables = Roof->UVTables;
	SameTables->IndexTable = Roof->IndexTable;
	SameTables->Bounds = Roof->Bounds;
	SameTables->InitVertexFactory();
	ASSERT_TRUE(Other->CreateMeshSection(0, SameTables, true));
	// Moves the second mesh clear of the first along Y, so that each ray below can hit only one of
	// them.
	Other->SetWorldLocation(FVector(0, 100, 0));

	// The file's X is mirrored: the roof's second triangle lies over (-8, 8).
	FHitResult Hit;
	// The second argument asks for complex collision, so the rays are tested against triangles.
	const FCollisionQueryParams Complex(TEXT("Test"), true);
	// In viewer coordinates the roof's second triangle has the corners (0, 10), (-10, 0) and (-10,
	// 10). At (-8, 8) the ray passes outside the roof's first triangle and outside section 0,
	// which both end where -X + Y reaches 10.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(-8, 8, 20), FVector(-8, 8, -20), ECC_Visibility, Complex));
	EXPECT_EQ(Hit.GetComponent(), Mesh);
	EXPECT_NEAR(Hit.ImpactPoint.Z, 5.0f, 1e-4f);
	// Faces count as in the mesh's collision data: after section 0's one.
	EXPECT_EQ(Hit.FaceIndex, 2);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(-8, 108, 20), FVector(-8, 108, -20), ECC_Visibility, Complex));
	EXPECT_EQ(Hit.GetComponent(), Other);
	// Here the roof is the only section, so the same triangle is face 1. The face offset therefore
	// belongs to each mesh and not to the shared trace mesh.
	EXPECT_EQ(Hit.FaceIndex, 1);

	// Held by the table, the two meshes and this test: no mesh made one of its own.
	EXPECT_EQ(Roof->IndexTable->GetTraceMesh(Roof->VertexTable).GetSharedReferenceCount(), 4);
}
}
