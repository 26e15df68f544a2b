/*
 * Tests how scene components combine transforms, attachment, mobility and visibility, using actors
 * spawned into the world that WorldTest provides. Several plain tests share one parent that is
 * moved, turned and scaled, so that mixing up relative and world values gives a wrong number. The
 * parameterized tests take parent matrices and child transforms from a table and compare world
 * matrices with the product of child times parent, including sheared products that no single
 * scale, rotation and translation can express. The remaining tests cover static components,
 * visibility passed down a chain and the destruction of a parent.
 */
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
		// One call of the hook counts as one change, so a test can tell a real change from a call
		// that left the flag as it was.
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
		// Under this parent a local point (x, y, z) lands in the world at (100 - 2y, 2x, 2z):
		// scaled by 2, turned so that local X points along world +Y and local Y along world -X,
		// then moved by 100. The expected numbers of the tests that call this rest on it, so a
		// change to any of the three values changes them too.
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
	// Keep relative reads (100, 10, 0) as local to the parent: doubled to (200, 20, 0), turned to
	// (-20, 200, 0), moved to (80, 200, 0). Keep world goes the other way: the offset (0, 10, 0)
	// turns back to (10, 0, 0) and halves to (5, 0, 0). Snap drops the child's own place and takes
	// the parent's.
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
	// The relative values undo the parent's: yaw 30 - 90 = -60 and scale 1 / 2 = 0.5. The relative
	// location is (0, 50, 0), as the world offset (-100, 0, 0) lies along the parent's local +Y.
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
		// Attaching has left the child with the relative location (5, 0, 0). Detaching with keep
		// world leaves it at (100, 10, 0); with keep relative, (5, 0, 0) itself becomes the world
		// location, as no parent is left to apply.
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

	// A under C would close a loop through B, A under itself is the shortest loop, and a null
	// parent is refused with the same false. A refusal must leave nothing behind, so the links and
	// A's location are checked afterwards.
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

	// The offset from the parent is (0, 40, 0), which is 40 along its local X, and 40 / 2 = 20.
	Child->Root->SetWorldLocation(FVector(100, 40, 0));
	EXPECT_TRUE(Near(Child->Root->RelativeLocation, FVector(20, 0, 0)));
	// World yaw 0 under a parent at yaw 90 needs a relative yaw of -90.
	Child->Root->SetWorldRotation(FRotator(0, 0, 0));
	EXPECT_TRUE(Near(Child->Root->RelativeRotation, FRotator(0, -90, 0)));
	Child->Root->SetWorldScale3D(FVector(1.0f));
	EXPECT_TRUE(Near(Child->Root->RelativeScale3D, FVector(0.5f)));
	EXPECT_TRUE(Near(Child->GetActorLocation(), FVector(100, 40, 0)));

	// An absolute scale ignores the parent's.
	Child->Root->SetAbsolute(false, false, true);
	Child->Root->SetWorldScale3D(FVector(3.0f));
	EXPECT_TRUE(Near(Child->GetActorScale3D(), FVector(3.0f)));
	// If the child's scale were still relative, going from 2 to 5 here would change it.
	Parent->SetActorScale3D(FVector(5.0f));
	EXPECT_TRUE(Near(Child->GetActorScale3D(), FVector(3.0f)));
}

// Element by element, within Tolerance of the larger of the two (or of 1).
::testing::AssertionResult NearMatrix(const FMatrix& Actual, const FMatrix& Expected, float Tolerance = 1.0e-4f)
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			const float A = Actual.M[Row][Column], E = Expected.M[Row][Column];
			// The allowed difference grows with the values, as float error does: 1.0e-4 for
			// elements up to 1, but 0.02 where the larger one is 200. The floor of 1 keeps
			// elements near zero from needing an almost exact match.
			if (FMath::Abs(A - E) > Tolerance * FMath::Max(1.0f, FMath::Max(FMath::Abs(A), FMath::Abs(E))))
			{
				return ::testing::AssertionFailure() << "element " << Row << Column << ": " << A << " where " << E << " was expected";
			}
		}
	}
	return ::testing::AssertionSuccess();
}

// A parent's world matrix and a child's transform below it: whatever way the
// child comes to sit there, its world matrix is the child's times the parent's.
struct FMatrixCase
{
	const char* Name;
	FMatrix Parent;
	FTransform Child;
	bool bSheared;
};

FMatrix Placed(const FVector& Scale, const FRotator& Rotation, const FVector& Location)
{
	return FScaleRotationTranslationMatrix(Scale, Rotation, Location);
}

class SceneComponentMatrixTest : public SceneComponentTest, public ::testing::WithParamInterface<FMatrixCase>
{
protected:
	// The parent placed from its matrix, the child unattached at World.
	void Make(ASceneTestActor*& Parent, ASceneTestActor*& Child, const FMatrix& ChildWorld)
	{
		Parent = MakeChild(FVector::ZeroVector);
		Parent->SetActorTransform(FTransform(GetParam().Parent));
		Child = MakeChild(FVector::ZeroVector);
		// An FTransform cannot hold shear, so ChildWorld has to be free of it. The parent's matrix
		// is no problem, since Placed builds it from one scale, one rotation and one location.
		Child->SetActorTransform(FTransform(ChildWorld));
	}
	FMatrix Expected() const { return GetParam().Child.ToMatrixWithScale() * GetParam().Parent; }
};

// The first three a scale-rotation-translation holds; the others are sheared.
const FMatrixCase MatrixCases[] = {
	{"MirroredParentTurnedChild", Placed(FVector(-1, 1, 1), FRotator(0, 30, 0), FVector(100, 0, 0)),
		FTransform(FRotator(20, 50, 10), FVector(10, 20, 30), FVector(1.5f)), false},
	{"MirroredScaledParentMirroredChild", Placed(FVector(2, -2, 2), FRotator(10, -40, 5), FVector(0, 50, 0)),
		FTransform(FRotator(-30, 15, 60), FVector(-5, 0, 8), FVector(1, 1, -1)), false},
	{"UnevenParentChildAlongItsAxes", Placed(FVector(3, 1, 0.5f), FRotator(0, 90, 0), FVector(0, 0, 20)),
		FTransform(FRotator(0, 0, 0), FVector(4, 5, 6), FVector(1, 2, 1)), false},
	{"UnevenParentTurnedChild", Placed(FVector(3, 1, 0.5f), FRotator(0, 0, 0), FVector(0, 0, 20)),
		FTransform(FRotator(0, 45, 0), FVector(4, 5, 6), FVector(1)), true},
	{"MirroredUnevenParentTurnedChild", Placed(FVector(-2, 1, 1), FRotator(0, 30, 0), FVector(0, 0, 0)),
		FTransform(FRotator(30, 45, 0), FVector(1, 2, 3), FVector(1)), true},
};

// Counts the leading rows without shear, so the order of MatrixCases matters: a new unsheared row
// goes before the sheared ones and raises this number. Scales of equal size, mirrored or not,
// never shear; an uneven one can once the child is turned. In the fourth row the child's X and Y
// axes become about (2.12, 0.71, 0) and (-2.12, 0.71, 0), whose dot product is -4 and not 0. In
// the third row the child is not turned, and the scales just multiply to (3, 2, 0.5).
constexpr int32 HeldCases = 3;

std::string MatrixCaseName(const ::testing::TestParamInfo<FMatrixCase>& Info)
{
	return Info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Parents, SceneComponentMatrixTest, ::testing::ValuesIn(MatrixCases), MatrixCaseName);

// Before attaching, a world transform holds only what has no shear.
class SceneComponentHeldMatrixTest : public SceneComponentMatrixTest
{
};

// The end pointer is one past the last row taken, so this suite gets rows 0 to 2.
INSTANTIATE_TEST_SUITE_P(Parents, SceneComponentHeldMatrixTest, ::testing::ValuesIn(MatrixCases, MatrixCases + HeldCases), MatrixCaseName);

TEST_P(SceneComponentMatrixTest, RelativeTransformGivesTheProductOfTheMatrices)
{
	ASceneTestActor *Parent, *Child;
	Make(Parent, Child, FMatrix::Identity);
	ASSERT_TRUE(Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepRelativeTransform));
	Child->Root->SetRelativeTransform(GetParam().Child);
	// Matrices are compared rather than scales and rotations, because a mirror has several equal
	// forms: a flip of X is also a flip of Y with a half turn about Z.
	EXPECT_TRUE(NearMatrix(Child->Root->GetComponentToWorldMatrix(), Expected()));
	EXPECT_EQ(Child->Root->IsWorldSheared(), GetParam().bSheared);
	// The world bounds hold the matrix's image of the local ones (a point here).
	EXPECT_TRUE(Near(Child->Root->Bounds.Origin, Expected().GetOrigin()));

	// A grandchild follows the sheared matrix too.
	ASceneTestActor* Grandchild = MakeChild(FVector::ZeroVector);
	ASSERT_TRUE(Grandchild->Root->AttachToComponent(Child->Root, FAttachmentTransformRules::KeepRelativeTransform));
	const FTransform Below(FRotator(0, 10, 0), FVector(7, 0, 0));
	Grandchild->Root->SetRelativeTransform(Below);
	// Expected() is the full product; going through an FTransform of the child's world place would
	// lose the shear.
	EXPECT_TRUE(NearMatrix(Grandchild->Root->GetComponentToWorldMatrix(), Below.ToMatrixWithScale() * Expected()));
}

TEST_P(SceneComponentHeldMatrixTest, KeepingTheWorldKeepsTheMatrix)
{
	ASSERT_FALSE(GetParam().bSheared);
	ASceneTestActor *Parent, *Child;
	Make(Parent, Child, Expected());
	ASSERT_TRUE(Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_TRUE(NearMatrix(Child->Root->GetComponentToWorldMatrix(), Expected()));
	EXPECT_TRUE(NearMatrix(Child->Root->GetRelativeTransform().ToMatrixWithScale(), GetParam().Child.ToMatrixWithScale()));

	// Setting the world transform, or its rotation, location and scale one by one, keeps it as well.
	const FTransform World = Child->Root->GetComponentTransform();
	// Moves the child off its place first, as the setter could otherwise pass by doing nothing.
	// World is a copy, so it still holds the old values.
	Child->Root->SetRelativeTransform(FTransform::Identity);
	Child->Root->SetWorldTransform(World);
	EXPECT_TRUE(NearMatrix(Child->Root->GetComponentToWorldMatrix(), Expected()));
	Child->Root->SetRelativeTransform(FTransform::Identity);
	Child->Root->SetWorldScale3D(World.GetScale3D());
	Child->Root->SetWorldRotation(World.GetRotation());
	Child->Root->SetWorldLocation(World.GetLocation());
	EXPECT_TRUE(NearMatrix(Child->Root->GetComponentToWorldMatrix(), Expected()));
}

TEST_P(SceneComponentMatrixTest, WorldSettersAndReattachingKeepTheMatrix)
{
	ASceneTestActor *Parent, *Child;
	Make(Parent, Child, FMatrix::Identity);
	ASSERT_TRUE(Child->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepRelativeTransform));
	Child->Root->SetRelativeTransform(GetParam().Child);
	// A grandchild told where to be in world terms is there, below a sheared parent as well.
	ASceneTestActor* Grandchild = MakeChild(FVector::ZeroVector);
	ASSERT_TRUE(Grandchild->Root->AttachToComponent(Child->Root, FAttachmentTransformRules::KeepRelativeTransform));
	const FVector Target(11, -7, 3);
	Grandchild->Root->SetWorldLocation(Target);
	EXPECT_TRUE(Near(Grandchild->Root->GetComponentToWorldMatrix().GetOrigin(), Target));
	// Re-attached keeping the world, it stays where it was.
	const FMatrix Before = Grandchild->Root->GetComponentToWorldMatrix();
	// Even a sheared world matrix can be kept here: seen from Parent, the grandchild has Child's
	// rotation and scale with another location, which a relative transform can hold.
	ASSERT_TRUE(Grandchild->Root->AttachToComponent(Parent->Root, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_TRUE(NearMatrix(Grandchild->Root->GetComponentToWorldMatrix(), Before));
	EXPECT_TRUE(Near(Grandchild->Root->GetComponentToWorldMatrix().GetOrigin(), Target));
}

TEST_F(SceneComponentTest, StaticComponentsDoNotMoveOnceTheirActorIsSetUp)
{
	ASceneTestActor* Actor = MakeChild(FVector(1, 2, 3));
	ASceneTestActor* Child = MakeChild(FVector(1, 2, 3));
	// Attached before either is made static. Both sit at (1, 2, 3), so the child's relative
	// location is zero.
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
	// Builds the chain Root, Middle, Leaf and then another actor's root, so that passing
	// visibility down has to cross between actors.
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

	// Root is already hidden, so its own flag does not change, yet the value still has to go down
	// the chain.
	Actor->Root->SetVisibility(false, true);
	EXPECT_FALSE(Middle->bVisible);
	EXPECT_FALSE(Leaf->bVisible);
	EXPECT_FALSE(Other->Root->bVisible);
	EXPECT_EQ(Middle->Changes, 1);
	EXPECT_EQ(Leaf->Changes, 1);

	// Only a change counts as one.
	Actor->Root->SetVisibility(false, true);
	EXPECT_EQ(Leaf->Changes, 1);

	// The value goes down from Middle and not up, so Root stays hidden while Leaf changes a second
	// time.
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
	// Destroying the parent has to undo the link and leave the child at its world location, not at
	// the relative (5, 0, 0).
	Parent->Destroy();
	EXPECT_EQ(Child->Root->GetAttachParent(), nullptr);
	EXPECT_TRUE(Near(Child->GetActorLocation(), FVector(100, 10, 0)));
	CollectGarbage();
	Child->SetActorLocation(FVector(1, 1, 1));
	EXPECT_EQ(Child->GetActorLocation(), FVector(1, 1, 1));
}
}
