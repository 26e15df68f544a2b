#include "Components/SceneComponent.h"
#include "WorldFixture.h"

namespace
{
// An actor with a root component only, at a given place.
class ASceneTestActor : public AActor
{
	GENERATED_BODY(ASceneTestActor, AActor)

public:
	ASceneTestActor()
	{
		Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
		SetRootComponent(Root);
	}
	USceneComponent* Root = nullptr;
};
DEFINE_UCLASS(ASceneTestActor)

// Counts the visibility changes the engine reports.
class UCountingSceneComponent : public USceneComponent
{
	GENERATED_BODY(UCountingSceneComponent, USceneComponent)

public:
	int32 Changes = 0;

protected:
	void OnVisibilityChanged() override
	{
		++Changes;
		Super::OnVisibilityChanged();
	}
};
DEFINE_UCLASS(UCountingSceneComponent)

class SceneComponentTest : public WorldTest
{
protected:
	// A parent at (100, 0, 0), turned 90 degrees in yaw, scaled 2.
	ASceneTestActor* MakeParent()
	{
		ASceneTestActor* Parent = Spawn<ASceneTestActor>(FVector(100, 0, 0));
		Parent->SetActorRotation(FRotator(0, 90, 0));
		Parent->SetActorScale3D(FVector(2.0f));
		return Parent;
	}
	ASceneTestActor* MakeChild(const FVector& Location) { return Spawn<ASceneTestActor>(Location); }
};

TEST_F(SceneComponentTest, AttachmentRulesDecideWhatIsKept)
{
	struct FCase
	{
		const char* Name;
		FAttachmentTransformRules Rules;
		FVector ExpectedRelative;
		FVector ExpectedWorld;
	};
	// The child starts at (100, 10, 0), that is 10 units along the parent's X axis
	// (turned to world +Y) at half the parent's scale.
	const FCase Cases[] = {
		{"keep relative", FAttachmentTransformRules::KeepRelativeTransform, FVector(100, 10, 0), FVector(80, 200, 0)},
		{"keep world", FAttachmentTransformRules::KeepWorldTransform, FVector(5, 0, 0), FVector(100, 10, 0)},
		{"snap", FAttachmentTransformRules::SnapToTargetIncludingScale, FVector(0, 0, 0), FVector(100, 0, 0)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ASceneTestActor* Parent = MakeParent();
		ASceneTestActor* Child = MakeChild(FVector(100, 10, 0));
		ASSERT_TRUE(Child->Root->AttachToComponent(Parent->Root, Case.Rules));
		EXPECT_TRUE(Near(Child->Root->RelativeLocation, Case.ExpectedRelative));
		EXPECT_TRUE(Near(Child->GetActorLocation(), Case.ExpectedWorld));
		EXPECT_EQ(Child->GetAttachParentActor(), Parent);
		EXPECT_TRUE(Child->IsAttachedTo(Parent));
	}
}

TEST_F(SceneComponentTest, KeepWorldAttachmentKeepsRotationAndScaleToo)
{
	ASceneTestActor* Parent = MakeParent();
	ASceneTestActor* Child = MakeChild(FVector(0, 0, 0));
	Child->SetActorRotation(FRotator(0, 30, 0));
	ASSERT_TRUE(Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_TRUE(Near(Child->GetActorRotation(), FRotator(0, 30, 0)));
	EXPECT_TRUE(Near(Child->GetActorScale3D(), FVector(1.0f)));
	EXPECT_TRUE(Near(Child->Root->RelativeRotation, FRotator(0, -60, 0)));
	EXPECT_TRUE(Near(Child->Root->RelativeScale3D, FVector(0.5f)));

	// Moving the parent carries the child along.
	Parent->SetActorLocation(FVector(100, 0, 50));
	EXPECT_TRUE(Near(Child->GetActorLocation(), FVector(0, 0, 50)));
}

TEST_F(SceneComponentTest, DetachKeepsWorldOrRelative)
{
	for (bool bKeepWorld : {true, false})
	{
		SCOPED_TRACE(bKeepWorld ? "keep world" : "keep relative");
		ASceneTestActor* Parent = MakeParent();
		ASceneTestActor* Child = MakeChild(FVector(100, 10, 0));
		Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepWorldTransform);
		Child->DetachFromActor(bKeepWorld ? FDetachmentTransformRules::KeepWorldTransform : FDetachmentTransformRules::KeepRelativeTransform);
		EXPECT_EQ(Child->Root->GetAttachParent(), nullptr);
		EXPECT_FALSE(Parent->Root->GetAttachChildren().Contains(Child->Root));
		const FVector Expected = bKeepWorld ? FVector(100, 10, 0) : FVector(5, 0, 0);
		EXPECT_TRUE(Near(Child->GetActorLocation(), Expected));
	}
}

TEST_F(SceneComponentTest, AttachmentThatWouldMakeALoopIsRefused)
{
	ASceneTestActor* A = MakeChild(FVector(1, 0, 0));
	ASceneTestActor* B = MakeChild(FVector(2, 0, 0));
	ASceneTestActor* C = MakeChild(FVector(3, 0, 0));
	ASSERT_TRUE(B->Root->AttachToComponent(A->Root, FAttachmentTransformRules::KeepWorldTransform));
	ASSERT_TRUE(C->Root->AttachToComponent(B->Root, FAttachmentTransformRules::KeepWorldTransform));

	EXPECT_FALSE(A->Root->AttachToComponent(C->Root, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_FALSE(A->Root->AttachToComponent(A->Root, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_FALSE(A->Root->AttachToComponent(nullptr, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_EQ(A->Root->GetAttachParent(), nullptr);
	EXPECT_EQ(C->Root->GetAttachParent(), B->Root);
	EXPECT_TRUE(Near(A->GetActorLocation(), FVector(1, 0, 0)));

	// Re-attaching elsewhere leaves the old parent's children.
	ASSERT_TRUE(C->Root->AttachToComponent(A->Root, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_FALSE(B->Root->GetAttachChildren().Contains(C->Root));
	EXPECT_TRUE(Near(C->GetActorLocation(), FVector(3, 0, 0)));
}

TEST_F(SceneComponentTest, WorldSettersUnderATurnedScaledParent)
{
	ASceneTestActor* Parent = MakeParent();
	ASceneTestActor* Child = MakeChild(FVector::ZeroVector);
	Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepRelativeTransform);

	Child->Root->SetWorldLocation(FVector(100, 40, 0));
	EXPECT_TRUE(Near(Child->Root->RelativeLocation, FVector(20, 0, 0)));
	Child->Root->SetWorldRotation(FRotator(0, 0, 0));
	EXPECT_TRUE(Near(Child->Root->RelativeRotation, FRotator(0, -90, 0)));
	Child->Root->SetWorldScale3D(FVector(1.0f));
	EXPECT_TRUE(Near(Child->Root->RelativeScale3D, FVector(0.5f)));
	EXPECT_TRUE(Near(Child->GetActorLocation(), FVector(100, 40, 0)));

	// An absolute scale ignores the parent's.
	Child->Root->SetAbsolute(false, false, true);
	Child->Root->SetWorldScale3D(FVector(3.0f));
	EXPECT_TRUE(Near(Child->GetActorScale3D(), FVector(3.0f)));
	Parent->SetActorScale3D(FVector(5.0f));
	EXPECT_TRUE(Near(Child->GetActorScale3D(), FVector(3.0f)));
}

TEST_F(SceneComponentTest, StaticComponentsDoNotMoveOnceTheirActorIsSetUp)
{
	ASceneTestActor* Actor = MakeChild(FVector(1, 2, 3));
	ASceneTestActor* Child = MakeChild(FVector(1, 2, 3));
	Child->Root->AttachToComponent(Actor->Root, FAttachmentTransformRules::KeepWorldTransform);
	Child->Root->SetMobility(EComponentMobility::Static);
	Actor->Root->SetMobility(EComponentMobility::Static);

	EXPECT_FALSE(Actor->SetActorLocation(FVector(9, 9, 9)));
	Actor->SetActorRelativeTransform(FTransform(FVector(9, 9, 9)));
	EXPECT_EQ(Actor->GetActorLocation(), FVector(1, 2, 3));

	Actor->Root->SetMobility(EComponentMobility::Movable);
	EXPECT_TRUE(Actor->SetActorLocation(FVector(9, 9, 9)));
	// The static child is carried along by its moving parent.
	EXPECT_TRUE(Near(Child->GetActorLocation(), FVector(9, 9, 9)));
}

TEST_F(SceneComponentTest, VisibilityPropagatesToEveryDescendantWhenAsked)
{
	ASceneTestActor* Actor = MakeChild(FVector::ZeroVector);
	UCountingSceneComponent* Middle = NewObject<UCountingSceneComponent>(Actor, TEXT("Middle"));
	UCountingSceneComponent* Leaf = NewObject<UCountingSceneComponent>(Actor, TEXT("Leaf"));
	Middle->SetupAttachment(Actor->Root);
	Leaf->SetupAttachment(Middle);
	Middle->RegisterComponent();
	Leaf->RegisterComponent();
	ASceneTestActor* Other = MakeChild(FVector::ZeroVector);
	Other->Root->AttachToComponent(Leaf, FAttachmentTransformRules::KeepRelativeTransform);

	Actor->Root->SetVisibility(false, false);
	EXPECT_FALSE(Actor->Root->IsVisible());
	EXPECT_TRUE(Middle->IsVisible());
	EXPECT_EQ(Middle->Changes, 0);

	Actor->Root->SetVisibility(false, true);
	EXPECT_FALSE(Middle->bVisible);
	EXPECT_FALSE(Leaf->bVisible);
	EXPECT_FALSE(Other->Root->bVisible);
	EXPECT_EQ(Middle->Changes, 1);
	EXPECT_EQ(Leaf->Changes, 1);

	// Only a change counts as one.
	Actor->Root->SetVisibility(false, true);
	EXPECT_EQ(Leaf->Changes, 1);

	Middle->SetVisibility(true, true);
	EXPECT_FALSE(Actor->Root->bVisible);
	EXPECT_TRUE(Leaf->bVisible);
	EXPECT_TRUE(Other->Root->bVisible);
	EXPECT_EQ(Leaf->Changes, 2);

	// Hidden in game hides without changing the flag.
	Leaf->SetHiddenInGame(true);
	EXPECT_TRUE(Leaf->bVisible);
	EXPECT_FALSE(Leaf->IsVisible());
}

TEST_F(SceneComponentTest, DestroyingAnActorLeavesAttachedActorsInPlace)
{
	ASceneTestActor* Parent = MakeParent();
	ASceneTestActor* Child = MakeChild(FVector(100, 10, 0));
	Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepWorldTransform);
	Parent->Destroy();
	EXPECT_EQ(Child->Root->GetAttachParent(), nullptr);
	EXPECT_TRUE(Near(Child->GetActorLocation(), FVector(100, 10, 0)));
	CollectGarbage();
	Child->SetActorLocation(FVector(1, 1, 1));
	EXPECT_EQ(Child->GetActorLocation(), FVector(1, 1, 1));
}
}
