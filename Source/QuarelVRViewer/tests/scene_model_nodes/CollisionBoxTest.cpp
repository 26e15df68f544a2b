/*
 * Checks which world boxes a scene subtree reports and when object nodes get a box component. One
 * test passes box lists straight to the static group overlap check. The fixture tests build small
 * trees through SpawnObject, then either ask a group for its subtree boxes or begin play under a
 * tagged node. Setting geometry alone gives a node no box component, so what the nodes report
 * depends on which of these steps has run.
 */
#include "BoxGeometry.h"
#include "Components/BoxComponent.h"
#include "Quarel3DObjectNode.h"
#include "QuarelGeometry.h"
#include "QuarelMeshComponent.h"
#include "SceneWorld.h"

namespace
{
class CollisionBoxes : public SceneWorld
{
protected:
	// Box is in the node's own space and Location is relative to Parent, so a reported world box
	// is Box shifted by both. The node is made movable before it is moved, because static engine
	// components are not meant to move at run time.
	AQuarel3DObjectNode* SpawnObject(AQuarelTransformNode* Parent, const FBox& Box, const FVector& Location = FVector::ZeroVector)
	{
		AQuarel3DObjectNode* Node = Spawn<AQuarel3DObjectNode>(Parent);
		// A fatal ASSERT needs a function returning void, so the helper can only use EXPECT here.
		EXPECT_TRUE(Node->SetGeometry(0, MakeBoxGeometry(Box), true));
		MakeMovable(Node);
		Node->SetActorRelativeLocation(Location);
		return Node;
	}
};

TEST(BoxGroups, OverlapWhenAnyPairIntersectsOrTouches)
{
	const FBox Unit(FVector(0.0f), FVector(1.0f));
	const FBox Touching(FVector(1.0f, 0.0f, 0.0f), FVector(2.0f, 1.0f, 1.0f));
	const FBox Apart(FVector(1.5f, 0.0f, 0.0f), FVector(2.0f, 1.0f, 1.0f));
	const FBox Diagonal(FVector(1.0f), FVector(2.0f));
	struct FCase
	{
		TArray<FBox> A;
		TArray<FBox> B;
		bool bOverlap;
	};
	// Touching counts as overlap: Unit and Touching share the face x = 1, Unit and Diagonal only
	// the corner (1, 1, 1). Apart starts at x = 1.5 and misses Unit by 0.5. In the fourth case the
	// shifted box starts at x = 11.5 and hits nothing, so the check has to go on to the second
	// entry of B.
	const FCase Cases[] = {{{Unit}, {Touching}, true}, {{Unit}, {Diagonal}, true}, {{Unit}, {Apart}, false},
		{{Apart, Unit}, {Apart.ShiftBy(FVector(10.0f)), Touching}, true}, {{Unit}, {}, false}, {{}, {Unit}, false}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(AQuarelTransformNode::CheckBBoxGroupOverlap(Case.A, Case.B), Case.bOverlap) << Case.A.Num() << " / " << Case.B.Num();
	}
}

TEST_F(CollisionBoxes, SubtreeReportsTheWorldBoxesOfItsObjects)
{
	AQuarelTransformNode* Group = Spawn();
	AQuarel3DObjectNode* Near = SpawnObject(Group, FBox(FVector(-1.0f), FVector(1.0f)), FVector(10.0f, 0.0f, 0.0f));
	AQuarelTransformNode* SubGroup = Spawn(Group);
	SpawnObject(SubGroup, FBox(FVector(0.0f), FVector(2.0f, 4.0f, 6.0f)), FVector(0.0f, 100.0f, 0.0f));

	const TArray<FBox> Boxes = Group->GetSubTreeBoundingBoxes();
	ASSERT_EQ(Boxes.Num(), 2);
	// A box of -1..1 placed at x = 10 spans 9..11. The second one, 4 deep in y and placed at y =
	// 100, ends at 104.
	EXPECT_TRUE(Boxes[0].Min.Equals(FVector(9.0f, -1.0f, -1.0f), 1e-3f));
	EXPECT_TRUE(Boxes[0].Max.Equals(FVector(11.0f, 1.0f, 1.0f), 1e-3f));
	EXPECT_TRUE(Boxes[1].Min.Equals(FVector(0.0f, 100.0f, 0.0f), 1e-3f));
	EXPECT_TRUE(Boxes[1].Max.Equals(FVector(2.0f, 104.0f, 6.0f), 1e-3f));
	// Asking the group has given its object nodes their box components.
	EXPECT_NE(Near->boxComponent, nullptr);

	// An object node answers with its own box only, and only once it has one.
	AQuarel3DObjectNode* Lone = SpawnObject(nullptr, FBox(FVector(0.0f), FVector(1.0f)));
	// Lone has geometry, but no group was asked on its behalf, so it still has no box component to
	// report.
	EXPECT_EQ(Lone->GetSubTreeBoundingBoxes().Num(), 0);
	const TArray<FBox> NearBoxes = Near->GetSubTreeBoundingBoxes();
	ASSERT_EQ(NearBoxes.Num(), 1);
	EXPECT_TRUE(NearBoxes[0].Min.Equals(Boxes[0].Min, 1e-3f));
}

TEST_F(CollisionBoxes, TaggedSubtreeSimulatesABoxAroundEveryObject)
{
	AQuarelTransformNode* Tagged = Spawn();
	Tagged->Tags.Add(TEXT("SimulatePhysics"));
	AQuarel3DObjectNode* Child = SpawnObject(Tagged, FBox(FVector(0.0f), FVector(2.0f, 4.0f, 6.0f)));
	AQuarel3DObjectNode* Grandchild = SpawnObject(Spawn(Tagged), FBox(FVector(-1.0f), FVector(1.0f)));
	AQuarel3DObjectNode* Outside = SpawnObject(nullptr, FBox(FVector(-1.0f), FVector(1.0f)));
	// Tag, tree and geometry are in place before play begins, and the boxes are looked for only
	// afterwards.
	World->BeginPlay();

	for (AQuarel3DObjectNode* Node : {Child, Grandchild})
	{
		UBoxComponent* Box = Node->boxComponent;
		ASSERT_NE(Box, nullptr) << *Node->GetName();
		// The box takes over as root and the mesh hangs below it, so the mesh follows when physics
		// moves the box.
		EXPECT_EQ(Node->GetRootComponent(), Box);
		EXPECT_TRUE(Box->IsSimulatingPhysics());
		EXPECT_EQ(Box->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
		EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_EngineTraceChannel1), ECR_Overlap);
		EXPECT_EQ(Box->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
		EXPECT_EQ(Node->GetMeshComponent()->GetAttachParent(), Box);
		EXPECT_TRUE(Node->GetMeshComponent()->IsMovable());
	}
	// BoxExtent is half the size: (2, 4, 6) gives (1, 2, 3). The centre has the same numbers
	// because the box starts at the node's origin.
	EXPECT_TRUE(Child->boxComponent->BoxExtent.Equals(FVector(1.0f, 2.0f, 3.0f)));
	EXPECT_TRUE(Child->boxComponent->RelativeLocation.Equals(FVector(1.0f, 2.0f, 3.0f)));
	EXPECT_EQ(Outside->boxComponent, nullptr);
}
}
