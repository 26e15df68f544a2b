/*
 * Checks FQuarelTransform, one transform that several nodes can share. Nodes are bound through
 * SetQuarelTransform or AddTransformNode, and a later SetTransform moves the bound nodes, each
 * relative to its parent. The second argument of SetTransform separates run-time changes from
 * load-time ones, which decides whether a static node may be made movable. The last two tests look
 * at the matrix side alone: what is kept of a matrix, and how a node's local-to-world matrix is
 * computed.
 */
#include "QuarelTransform.h"
#include "SceneWorld.h"

namespace
{
using SharedTransform = SceneWorld;

TEST_F(SharedTransform, MovesEveryBoundNodeRelativeToItsOwnParent)
{
	AQuarelTransformNode* ParentA = Spawn();
	AQuarelTransformNode* ParentB = Spawn();
	// Spawned nodes are static, so the parents must be made movable before they can be placed.
	MakeMovable(ParentA);
	MakeMovable(ParentB);
	ParentA->SetActorLocation(FVector(100.0f, 0.0f, 0.0f));
	ParentB->SetActorLocation(FVector(0.0f, 200.0f, 0.0f));
	AQuarelTransformNode* NodeA = Spawn(ParentA);
	AQuarelTransformNode* NodeB = Spawn(ParentB);

	TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
	NodeA->SetQuarelTransform(Transform);
	NodeB->SetQuarelTransform(Transform);
	Transform->SetTransform(FTranslationMatrix(FVector(1.0f, 2.0f, 3.0f)), true);

	// The shared offset (1, 2, 3) is added to each parent's place: 100 + 1 in X for A, 200 + 2 in
	// Y for B.
	EXPECT_TRUE(NodeA->GetActorLocation().Equals(FVector(101.0f, 2.0f, 3.0f)));
	EXPECT_TRUE(NodeB->GetActorLocation().Equals(FVector(1.0f, 202.0f, 3.0f)));
	EXPECT_EQ(NodeA->GetParent(), ParentA);
	EXPECT_EQ(NodeB->GetParent(), ParentB);
}

TEST_F(SharedTransform, HoldsEachNodeOnceAndSkipsDestroyedOnes)
{
	AQuarelTransformNode* Kept = Spawn();
	AQuarelTransformNode* Destroyed = Spawn();
	TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
	// Added twice here and bound once more below. If the node were held more than once, the second
	// removal at the end would still succeed.
	Transform->AddTransformNode(Kept);
	Transform->AddTransformNode(Kept);
	Kept->SetQuarelTransform(Transform);
	Destroyed->SetQuarelTransform(Transform);
	// Destroyed while still bound, so the next SetTransform meets a node that is gone and must
	// pass over it.
	Destroyed->Destroy();

	Transform->SetTransform(FTranslationMatrix(FVector(0.0f, 0.0f, 42.0f)), true);
	EXPECT_TRUE(Kept->GetActorLocation().Equals(FVector(0.0f, 0.0f, 42.0f)));

	EXPECT_TRUE(Transform->RemoveTransformNode(Kept));
	EXPECT_FALSE(Transform->RemoveTransformNode(Kept));
	EXPECT_FALSE(Transform->RemoveTransformNode(Spawn()));
}

TEST_F(SharedTransform, RunTimeChangesMakeStaticNodesMovableLoadTimeOnesDoNot)
{
	AQuarelTransformNode* Node = Spawn();
	TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
	Node->SetQuarelTransform(Transform);
	World->BeginPlay();
	ASSERT_EQ(Node->GetBaseComponent()->GetMobility(), EComponentMobility::Static);

	// A load-time change after play has begun: the static node keeps both its mobility and its
	// place.
	Transform->SetTransform(FTranslationMatrix(FVector(5.0f, 0.0f, 0.0f)), false);
	EXPECT_EQ(Node->GetBaseComponent()->GetMobility(), EComponentMobility::Static);
	EXPECT_TRUE(Node->GetActorLocation().Equals(FVector::ZeroVector));

	// The same matrix as before, so the update has to reach the node even though the value has not
	// changed.
	Transform->SetTransform(FTranslationMatrix(FVector(5.0f, 0.0f, 0.0f)), true);
	EXPECT_EQ(Node->GetBaseComponent()->GetMobility(), EComponentMobility::Movable);
	EXPECT_TRUE(Node->GetActorLocation().Equals(FVector(5.0f, 0.0f, 0.0f)));

	// Scene states put their nodes back to static afterwards.
	Transform->ResetMobility();
	EXPECT_EQ(Node->GetBaseComponent()->GetMobility(), EComponentMobility::Static);
}

TEST_F(SharedTransform, MirroringMatrixGivesANegativeXScaleAndIsKeptAsSet)
{
	FMatrix Mirror = FScaleRotationTranslationMatrix(FVector(-2.0f, 3.0f, 4.0f), FRotator(0.0f, 30.0f, 0.0f), FVector(7.0f, 8.0f, 9.0f));
	Mirror.M[0][1] += 0.25f; // a little shear, which the decomposition drops
	FQuarelTransform Transform;
	Transform.SetTransform(Mirror, false);
	// The scales multiply to -24. That sign shows that the matrix mirrors, but not along which
	// axis; the decomposition puts it on X.
	EXPECT_LT(Transform.GetTransform().GetScale3D().X, 0.0f);
	EXPECT_GT(Transform.GetTransform().GetScale3D().Y, 0.0f);
	EXPECT_TRUE(Transform.GetTransform().GetLocation().Equals(FVector(7.0f, 8.0f, 9.0f)));
	// Compared exactly, shear included, so the matrix has to be stored as given and not rebuilt
	// from location, rotation and scale.
	EXPECT_EQ(Transform.ToMatrix(), Mirror);
}

TEST_F(SharedTransform, LocalToWorldIncludesScaleAndIsIdentityWithoutARoot)
{
	AQuarelTransformNode* Parent = Spawn();
	MakeMovable(Parent);
	Parent->SetActorScale3D(FVector(2.0f));
	AQuarelTransformNode* Node = Spawn(Parent);
	MakeMovable(Node);
	Node->SetActorRelativeLocation(FVector(1.0f, 0.0f, 0.0f));

	const FMatrix LocalToWorld = FQuarelTransform::ComputeLocalToWorld(Node);
	// The parent's scale of 2 also stretches the child's offset, so 1 becomes 2.
	EXPECT_TRUE(LocalToWorld.GetOrigin().Equals(FVector(2.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(LocalToWorld.GetScaleVector().Equals(FVector(2.0f)));

	EXPECT_EQ(FQuarelTransform::ComputeLocalToWorld(nullptr), FMatrix::Identity);
	AQuarelTransformNode* Rootless = Spawn();
	// Without a root component the node has no transform to read, and the result is the identity,
	// as for a null node.
	Rootless->SetRootComponent(nullptr);
	EXPECT_EQ(FQuarelTransform::ComputeLocalToWorld(Rootless), FMatrix::Identity);
}
}
