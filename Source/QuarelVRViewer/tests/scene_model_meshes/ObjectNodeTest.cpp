/*
 * Tests AQuarel3DObjectNode, which ties a mesh component to shared materials, a clipping variant,
 * a highlight and a collision box. A node bound to a shared material shows that material's
 * instance and follows it when it is replaced. Switching to clipping either changes the parent of
 * an instance the node has to itself or, for a shared one, gives the node an attached private
 * copy. Other tests follow highlighting into the second, translucent mesh component and hiding
 * into the collision of mesh and box. SpawnObject, Section0 and Bake set up the starting states
 * for these tests.
 */
#include "Components/BoxComponent.h"
#include "MeshFixtures.h"
#include "MeshWorld.h"
#include "Quarel3DObjectNode.h"
#include "QuarelBakeBasicMaterial.h"
#include "QuarelMeshComponent.h"

namespace
{
using namespace MeshFixtures;

const FName Roughness(TEXT("Roughness"));

class ObjectNodes : public MeshWorld
{
protected:
	// The geometry goes into section 0 with collision enabled, and the default box spans 0 to 2 on
	// each axis.
	AQuarel3DObjectNode* SpawnObject(TSharedPtr<FQuarelGeometry> Geometry = MakeBoxGeometry(FVector(0.0f), FVector(2.0f)))
	{
		AQuarel3DObjectNode* Node = Spawn<AQuarel3DObjectNode>();
		EXPECT_TRUE(Node->SetGeometry(0, Geometry, true));
		return Node;
	}

	// Gives null for an empty slot and also for a material that is not a UQuarelBasicMaterial.
	static UQuarelBasicMaterial* Section0(AQuarel3DObjectNode* Node) { return Cast<UQuarelBasicMaterial>(Node->GetMeshComponent()->GetMaterial(0)); }

	UMaterialInterface* Library(const TCHAR* Name) const { return Data->GetUnrealMaterial(Name); }

	// A light-mapped copy on section 0, as the scene reader gives a baked
	// node: attached to the shared material, the node not bound as a user.
	static UQuarelBakeBasicMaterial* Bake(AQuarel3DObjectNode* Node, const TSharedPtr<FQuarelMaterial>& Shared)
	{
		// The node is passed as the outer, which also lets the copy find its light-map parent.
		// SetBasicMaterial fills the slot without registering the node as a user, so later changes
		// reach the copy only through the attachment made below.
		UQuarelBakeBasicMaterial* Baked = UQuarelBakeBasicMaterial::Create(Shared->GetBasicMaterial(), Node);
		Node->SetBasicMaterial(0, Baked);
		Baked->AttachTo(Shared);
		return Baked;
	}
};

TEST_F(ObjectNodes, MeshComponentIsRootAndBase)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	UQuarelMeshComponent* Mesh = Node->GetMeshComponent();
	ASSERT_NE(Mesh, nullptr);
	EXPECT_EQ(Mesh->GetName(), FString(TEXT("MeshComponent")));
	EXPECT_EQ(Node->GetRootComponent(), Mesh);
	EXPECT_EQ(Node->GetBaseComponent(), Mesh);
	EXPECT_TRUE(Mesh->bCastShadowAsTwoSided);
	UQuarelMeshComponent* Translucent = Node->GetTranslucentMeshComponent();
	EXPECT_EQ(Translucent->GetAttachParent(), Mesh);
	// Outside the main pass the component adds nothing to the normal picture, but it can still
	// write custom depth, which is what highlighting uses it for.
	EXPECT_FALSE(Translucent->bRenderInMainPass);
	EXPECT_FALSE(Translucent->CastShadow);
	// The box exists only after SetupBoxCollision has been called.
	EXPECT_EQ(Node->boxComponent, nullptr);
	EXPECT_EQ(Node->GetOverallBoundingBox(), FBox(FVector(0.0f), FVector(2.0f)));
}

TEST_F(ObjectNodes, BindingToASharedMaterial)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	TSharedPtr<FQuarelMaterial> First = MakeSharedMaterial(TEXT("GeneralMaterial"));
	TSharedPtr<FQuarelMaterial> Second = MakeSharedMaterial(TEXT("Glass"));

	Node->SetMaterial(0, First);
	EXPECT_TRUE(First->IsUsedBy(Node));
	EXPECT_EQ(Section0(Node), First->GetBasicMaterial());

	// The current material again changes nothing, even after the slot changed.
	Node->SetBasicMaterial(0, Second->GetBasicMaterial());
	// The binding and the slot are separate: the node still counts as bound to First, so this call
	// returns early and leaves the other instance in the slot.
	Node->SetMaterial(0, First);
	EXPECT_EQ(Section0(Node), Second->GetBasicMaterial());

	Node->SetMaterial(0, Second);
	// Binding to another material also removes the node from the old one's users. Otherwise the
	// old material's next instance would overwrite this slot.
	EXPECT_FALSE(First->IsUsedBy(Node));
	EXPECT_TRUE(Second->IsUsedBy(Node));
	EXPECT_EQ(Node->GetMaterial(0, true), Second);

	// Users follow a new instance of the material; former users do not.
	UQuarelBasicMaterial* Next = MakeInstance(TEXT("Glass"));
	Second->SetBasicMaterial(Next);
	EXPECT_EQ(Section0(Node), Next);
	First->SetBasicMaterial(MakeInstance(TEXT("Default")));
	EXPECT_EQ(Section0(Node), Next);

	Node->SetMaterial(0, nullptr);
	EXPECT_FALSE(Second->IsUsedBy(Node));
	EXPECT_FALSE(Node->GetMaterial(0, true));
}

TEST_F(ObjectNodes, MaterialOfANodeWithoutOneIsTheOneItsInstanceFollows)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("GeneralMaterial"));
	Bake(Node, Shared);
	// With false, a node without a binding falls back to the shared material its instance is
	// attached to. With true, only a real binding counts.
	EXPECT_EQ(Node->GetMaterial(0, false), Shared);
	EXPECT_FALSE(Node->GetMaterial(0, true));
	EXPECT_FALSE(Shared->IsUsedBy(Node));
}

TEST_F(ObjectNodes, ClippingGivesASharedNodeAPrivateFollowingCopy)
{
	AQuarel3DObjectNode* Clipped = SpawnObject();
	AQuarel3DObjectNode* Other = SpawnObject();
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("GeneralMaterialTranslucent"));
	UQuarelBasicMaterial* SharedInstance = Shared->GetBasicMaterial();
	Clipped->SetMaterial(0, Shared);
	Other->SetMaterial(0, Shared);

	// The instance is also shown by the other node, so changing its parent would clip both. The
	// node gets its own copy instead.
	Clipped->SetShaderType(EQuarelShaderType::Clipping);
	UQuarelBasicMaterial* Private = Section0(Clipped);
	ASSERT_NE(Private, SharedInstance);
	EXPECT_EQ(Private->Parent, Library(TEXT("GeneralMaterialTranslucent_Clipping")));
	// The attachment is what lets the private copy receive later values even though the slot no
	// longer holds the shared instance.
	EXPECT_EQ(Private->GetAttachedParent(), Shared);
	EXPECT_EQ(Private->GetOuter(), Clipped);
	EXPECT_EQ(SharedInstance->Parent, Library(TEXT("GeneralMaterialTranslucent")));
	EXPECT_EQ(Section0(Other), SharedInstance);

	// A new instance of the shared material: the clipped node keeps its copy,
	// which takes the new values.
	UQuarelBasicMaterial* Next = MakeInstance(TEXT("GeneralMaterialTranslucent"));
	Next->SetScalarParameterValue(Roughness, 0.6f);
	Shared->SetBasicMaterial(Next);
	// The clipped node is still a user of the shared material, so replacing the instance must
	// update the copy's values and not overwrite the slot.
	EXPECT_EQ(Section0(Clipped), Private);
	EXPECT_EQ(Private->K2_GetScalarParameterValue(Roughness), 0.6f);
	EXPECT_EQ(Private->Parent, Library(TEXT("GeneralMaterialTranslucent_Clipping")));
	EXPECT_EQ(Section0(Other), Next);

	Clipped->SetShaderType(EQuarelShaderType::Normal);
	// Going back picks up the current instance of the shared material, not the one that was in the
	// slot when clipping began.
	EXPECT_EQ(Section0(Clipped), Next);
	EXPECT_FALSE(Private->IsAttached());
	// The private copy has served its purpose. It is detached and marked for destruction, so the
	// shared material stops updating it.
	EXPECT_TRUE(Private->IsPendingKill());
	EXPECT_EQ(Shared->GetNumAttachedMaterials(), 0);
}

TEST_F(ObjectNodes, ClippingReparentsAnUnsharedInstance)
{
	struct FCase
	{
		const TCHAR* Base;
		const TCHAR* Clipping;
	};
	for (const FCase& Case : {FCase{TEXT("Glass"), TEXT("Glass_Clipping")}, FCase{TEXT("Default"), TEXT("Default_Clipping")}})
	{
		AQuarel3DObjectNode* Node = SpawnObject();
		UQuarelBasicMaterial* Instance = MakeInstance(Case.Base);
		Node->SetBasicMaterial(0, Instance);
		Node->SetShaderType(EQuarelShaderType::Clipping);
		// Without a shared material no one else depends on the instance, so the same object stays
		// in the slot and only its parent changes.
		EXPECT_EQ(Section0(Node), Instance);
		EXPECT_EQ(Instance->Parent, Library(Case.Clipping)) << *FString(Case.Base);
		Node->SetShaderType(EQuarelShaderType::Normal);
		EXPECT_EQ(Instance->Parent, Library(Case.Base)) << *FString(Case.Base);
	}
}

TEST_F(ObjectNodes, ClippingALightMappedCopy)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("GeneralMaterial"));
	UQuarelBakeBasicMaterial* Baked = Bake(Node, Shared);
	Node->SetShaderType(EQuarelShaderType::Clipping);
	// A light-mapped copy is already private to its node although it is attached, so no second
	// copy is made and the light map stays on the object that has it.
	EXPECT_EQ(Section0(Node), Baked);
	EXPECT_EQ(Baked->Parent, Library(TEXT("LightMapMaterial_Clipping")));
}

TEST_F(ObjectNodes, ShaderTypeOnlyRecordedWithoutAnInstanceOrAGameState)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	// With an empty slot there is nothing to change, but the type is still remembered.
	Node->SetShaderType(EQuarelShaderType::Clipping);
	EXPECT_EQ(Node->GetShaderType(), EQuarelShaderType::Clipping);
	EXPECT_EQ(Node->GetMeshComponent()->GetMaterial(0), nullptr);

	// A world without a game state has no scene database, so the clipping variant cannot be looked
	// up and the parent stays as it was.
	UWorld* Bare = NewObject<UWorld>(GetTransientPackage());
	AQuarel3DObjectNode* Elsewhere = Bare->SpawnActor<AQuarel3DObjectNode>();
	UQuarelBasicMaterial* Instance = MakeInstance(TEXT("Glass"));
	Elsewhere->SetBasicMaterial(0, Instance);
	Elsewhere->SetShaderType(EQuarelShaderType::Clipping);
	EXPECT_EQ(Elsewhere->GetShaderType(), EQuarelShaderType::Clipping);
	EXPECT_EQ(Instance->Parent, Library(TEXT("Glass")));
	// TearDown cleans up only the fixture's own world, so this one is ended here.
	Bare->EndPlayAndCleanup(EEndPlayReason::Quit);
	Bare->MarkPendingKill();
}

TEST_F(ObjectNodes, BackToNormalNeverDiscardsTheSharedInstance)
{
	// Recorded as clipping while no instance was there, then bound: the node
	// shows the shared instance itself when it goes back to normal.
	AQuarel3DObjectNode* Node = SpawnObject();
	Node->SetShaderType(EQuarelShaderType::Clipping);
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("GeneralMaterial"));
	Node->SetMaterial(0, Shared);
	// The node is recorded as clipping but holds the shared instance itself. Discarding whatever
	// is in the slot, without checking that it is a private copy, would destroy the material for
	// all its users.
	Node->SetShaderType(EQuarelShaderType::Normal);
	EXPECT_EQ(Section0(Node), Shared->GetBasicMaterial());
	EXPECT_FALSE(Shared->GetBasicMaterial()->IsPendingKill());
}

TEST_F(ObjectNodes, HighlightFillsAndEmptiesTheTranslucentMesh)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	Node->SetBasicMaterial(0, MakeInstance(TEXT("Glass")));
	UQuarelMeshComponent* Translucent = Node->GetTranslucentMeshComponent();
	// Turns plain numbers into highlight values, because the tests below compare the same numbers
	// with the stencil value.
	const auto Mode = [](int32 Value) { return static_cast<ENodeHighlight::Type>(Value); };

	// The glass section is translucent, so it is copied into the second component. Both components
	// get custom depth with the highlight's number as stencil value.
	Node->SetNodeHighlight(Mode(2), false);
	EXPECT_EQ(Translucent->GetNumSections(), 1);
	EXPECT_TRUE(Node->GetMeshComponent()->bRenderCustomDepth);
	EXPECT_EQ(Translucent->CustomDepthStencilValue, 2);
	const TSharedPtr<FQuarelGeometry> Shared = Translucent->GetMeshSection(0)->Geometry;
	EXPECT_EQ(Shared, Node->GetMeshComponent()->GetMeshSection(0)->Geometry);

	Node->SetNodeHighlight(Mode(5), false);
	// Changing from one highlight to another must not add the translucent section a second time.
	EXPECT_EQ(Translucent->GetNumSections(), 1);
	EXPECT_EQ(Node->GetMeshComponent()->CustomDepthStencilValue, 5);

	Node->SetNodeHighlight(ENodeHighlight::None, false);
	EXPECT_EQ(Translucent->GetNumSections(), 0);
	EXPECT_FALSE(Translucent->bRenderCustomDepth);
	EXPECT_EQ(Node->GetNodeHighlight(), ENodeHighlight::None);
}

TEST_F(ObjectNodes, BoxCollisionFitsSectionZero)
{
	AQuarel3DObjectNode* Node = SpawnObject(MakeBoxGeometry(FVector(2.0f, 0.0f, 5.0f), FVector(6.0f, 2.0f, 5.0f)));
	Node->SetupBoxCollision();
	UBoxComponent* Box = Node->boxComponent;
	ASSERT_NE(Box, nullptr);
	EXPECT_EQ(Box->GetName(), FString(TEXT("CollisionBox")));
	// The box 2..6, 0..2, 5..5 has the half size (2, 1, 0). The zero height is raised to 0.001,
	// while the centre stays at (4, 1, 5).
	EXPECT_EQ(Box->GetUnscaledBoxExtent(), FVector(2.0f, 1.0f, 0.001f)) << "a flat box keeps a small height";
	EXPECT_EQ(Box->RelativeLocation, FVector(4.0f, 1.0f, 5.0f));
	EXPECT_EQ(Box->GetAttachParent(), Node->GetMeshComponent());
	// Overlap events move from the mesh to the box, so a visitor is reported by one component and
	// not by both.
	EXPECT_FALSE(Node->GetMeshComponent()->GetGenerateOverlapEvents());
	EXPECT_TRUE(Box->GetGenerateOverlapEvents());
	EXPECT_TRUE(Box->bMultiBodyOverlap);
	EXPECT_TRUE(Box->bHiddenInGame);
	EXPECT_EQ(Box->GetCollisionObjectType(), ECC_WorldStatic);
	EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Overlap);
	EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Pawn), ECR_Ignore);
	EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_GameTraceChannel1), ECR_Ignore);
	EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
	EXPECT_EQ(Box->GetCollisionEnabled(), Node->GetMeshComponent()->GetCollisionEnabled());
}

TEST_F(ObjectNodes, NodeWithoutGeometryGetsASmallBoxAtItsOrigin)
{
	AQuarel3DObjectNode* Node = Spawn<AQuarel3DObjectNode>();
	Node->SetupBoxCollision();
	ASSERT_NE(Node->boxComponent, nullptr);
	// Without section 0 the size is zero on all three axes, and the same minimum of 0.001 applies
	// to each.
	EXPECT_EQ(Node->boxComponent->GetUnscaledBoxExtent(), FVector(0.001f));
	EXPECT_EQ(Node->boxComponent->RelativeLocation, FVector(0.0f));
}

TEST_F(ObjectNodes, HidingSwitchesTheBoxOffAndEndsItsOverlaps)
{
	AQuarel3DObjectNode* Node = SpawnObject();
	Node->SetupBoxCollision();
	AActor* Visitor = Spawn();
	UBoxComponent* Probe = NewObject<UBoxComponent>(Visitor);
	// A half size of 1 around the origin reaches into the node's box, which spans 0 to 2.
	Probe->SetBoxExtent(FVector(1.0f), false);
	Probe->SetCollisionObjectType(ECC_WorldDynamic);
	Probe->SetCollisionResponseToAllChannels(ECR_Overlap);
	Probe->RegisterComponent();
	Visitor->SetRootComponent(Probe);
	// Overlaps are not generated for actors that have not begun play, so this has to come before
	// UpdateOverlaps.
	World->BeginPlay();
	Probe->UpdateOverlaps();
	ASSERT_TRUE(Node->boxComponent->IsOverlappingComponent(Probe));

	Node->SetVisible(false);
	EXPECT_EQ(Node->GetMeshComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_EQ(Node->boxComponent->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	// Overlaps are recorded on both components. If hiding cleared only the box's side, the probe
	// would go on reporting a node that is no longer there.
	EXPECT_FALSE(Node->boxComponent->IsOverlappingComponent(Probe));
	EXPECT_FALSE(Probe->IsOverlappingComponent(Node->boxComponent));

	Node->SetVisible(true);
	EXPECT_EQ(Node->boxComponent->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
	EXPECT_EQ(Node->GetMeshComponent()->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
}

TEST_F(ObjectNodes, MissingClippingVariantLeavesTheParent)
{
	// The X-ray material has no "_Clipping" variant in the library.
	AQuarel3DObjectNode* Node = SpawnObject();
	UMaterialInterface* XRay = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Material/XRayMaterial.XRayMaterial"));
	ASSERT_NE(XRay, nullptr);
	UQuarelBasicMaterial* Instance = UQuarelBasicMaterial::Create(UQuarelBasicMaterial::MT_Other, XRay, nullptr);
	Node->SetBasicMaterial(0, Instance);
	Node->SetShaderType(EQuarelShaderType::Clipping);
	EXPECT_EQ(Node->GetShaderType(), EQuarelShaderType::Clipping);
	// The new type is recorded, but with no variant to be found the old parent stays; setting a
	// null parent would leave the instance without a material to draw.
	EXPECT_EQ(Instance->Parent, XRay);

	// Without a parent there is no name to derive a variant from, and the call has to leave the
	// instance as it is.
	UQuarelBasicMaterial* Orphan = UQuarelBasicMaterial::Create(UQuarelBasicMaterial::MT_Other, nullptr, nullptr);
	AQuarel3DObjectNode* Other = SpawnObject();
	Other->SetBasicMaterial(0, Orphan);
	Other->SetShaderType(EQuarelShaderType::Clipping);
	EXPECT_EQ(Orphan->Parent, nullptr);
}

TEST_F(ObjectNodes, DestroyedUsersAreSkipped)
{
	TSharedPtr<FQuarelMaterial> Shared = MakeSharedMaterial(TEXT("Default"));
	AQuarel3DObjectNode* Gone = SpawnObject();
	AQuarel3DObjectNode* Kept = SpawnObject();
	Gone->SetMaterial(0, Shared);
	Kept->SetMaterial(0, Shared);
	Gone->Destroy();
	// Collecting removes the destroyed node for good while the shared material has not been told
	// to unbind it. The replacement below must pass over that user and still reach the one that is
	// left.
	CollectGarbage();
	UQuarelBasicMaterial* Next = MakeInstance(TEXT("Default"));
	Shared->SetBasicMaterial(Next);
	EXPECT_EQ(Section0(Kept), Next);
}
}
