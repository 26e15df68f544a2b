/*
 * Exercises the basic node of the scene tree: its attributes, parent links, visibility, highlight,
 * mobility, shared transform and bounding box. Each test spawns its own small tree in the
 * fixture's world and compares what the node answers with the state of its base component, since
 * the two have to agree. The mobility and transform tests follow the loading order: bind a
 * transform, place the node, then begin play. The placement test compares bits, not rounded
 * values.
 */
#include "QuarelTransform.h"
#include "SceneWorld.h"

#include <cstring>

namespace
{
using Nodes = SceneWorld;

// A reference reads nothing at start-up. A copy would read the engine's constant during static
// initialisation, perhaps before that constant has been constructed.
const FAttachmentTransformRules& KeepRelative = FAttachmentTransformRules::KeepRelativeTransform;

TEST_F(Nodes, AttributesIgnoreTheCaseOfGroupAndKeyAndKeepTheValue)
{
	AQuarelTransformNode* Node = Spawn();
	Node->SetValue(TEXT("Red Oak"), TEXT("DiffuseName"), TEXT("Material Info"));
	Node->SetValue(TEXT("yes"), TEXT("Trigger"), TEXT(""));

	struct FCase
	{
		const TCHAR* Key;
		const TCHAR* Group;
		// Null stands for a look-up that must fail.
		const TCHAR* Expected;
	};
	for (const FCase& Case :
		{FCase{TEXT("diffusename"), TEXT("material info"), TEXT("Red Oak")}, FCase{TEXT("DIFFUSENAME"), TEXT("Material INFO"), TEXT("Red Oak")},
			FCase{TEXT("Trigger"), TEXT(""), TEXT("yes")}, FCase{TEXT("trigger"), TEXT(""), TEXT("yes")},
			// Missing key, missing group, and a key of another group.
			FCase{TEXT("Diffuse"), TEXT("Material Info"), nullptr}, FCase{TEXT("DiffuseName"), TEXT("Other"), nullptr},
			FCase{TEXT("Trigger"), TEXT("Material Info"), nullptr}})
	{
		// The marker text shows that a failed look-up leaves the caller's string as it was.
		FString Value = TEXT("untouched");
		const bool bFound = Node->GetValue(Value, Case.Key, Case.Group);
		EXPECT_EQ(bFound, Case.Expected != nullptr) << Case.Key << " / " << Case.Group;
		// Equals is case-sensitive by default, unlike the == of FString, so it also proves that
		// the value keeps its capitals while group and key ignore theirs.
		EXPECT_TRUE(Value.Equals(Case.Expected ? Case.Expected : TEXT("untouched"))) << *Value;
	}

	// A key stored again in another case replaces the value.
	Node->SetValue(TEXT("Walnut"), TEXT("DIFFUSENAME"), TEXT("MATERIAL INFO"));
	FString Value;
	ASSERT_TRUE(Node->GetValue(Value, TEXT("diffusename"), TEXT("material info")));
	EXPECT_TRUE(Value.Equals(TEXT("Walnut")));
}

TEST_F(Nodes, ReparentingMovesTheChildBetweenParents)
{
	AQuarelTransformNode* First = Spawn();
	AQuarelTransformNode* Second = Spawn();
	AQuarelTransformNode* Child = Spawn(First);
	// GetChildAt is called with 0, 1 and -1 next. With one child only index 0 is in range, and the
	// others answer null instead of failing.
	ASSERT_EQ(First->GetNumOfChildren(), 1);
	EXPECT_EQ(First->GetChildAt(0), Child);
	EXPECT_EQ(First->GetChildAt(1), nullptr);
	EXPECT_EQ(First->GetChildAt(-1), nullptr);

	EXPECT_TRUE(Child->SetParent(Second, KeepRelative));
	// A move has to update the child's parent pointer, the child lists of both parents and the
	// attachment of the base components. Each is checked, because code that changed only some of
	// them would leave the tree contradicting itself.
	EXPECT_EQ(Child->GetParent(), Second);
	EXPECT_EQ(First->GetNumOfChildren(), 0);
	EXPECT_EQ(Second->GetChildAt(0), Child);
	EXPECT_EQ(Child->GetBaseComponent()->GetAttachParent(), Second->GetBaseComponent());

	// Without a parent: detached and gone from the old parent's children.
	Second->SetNodeHighlight(static_cast<ENodeHighlight::Type>(7), false);
	EXPECT_TRUE(Child->SetParent(nullptr, KeepRelative));
	EXPECT_EQ(Child->GetParent(), nullptr);
	EXPECT_EQ(Second->GetNumOfChildren(), 0);
	EXPECT_EQ(Child->GetBaseComponent()->GetAttachParent(), nullptr);
	// Second was lit without recursion, so mode 7 stayed on Second, and detaching does not hand it
	// to Child either.
	EXPECT_EQ(Child->GetNodeHighlight(), ENodeHighlight::None);
}

TEST_F(Nodes, ReparentingOntoItselfOrItsSubtreeIsRefusedAndChangesNothing)
{
	AQuarelTransformNode* Root = Spawn();
	AQuarelTransformNode* Node = Spawn(Root);
	AQuarelTransformNode* Child = Spawn(Node);
	AQuarelTransformNode* Grandchild = Spawn(Child);

	// Covers a cycle of length one, a direct one and a deeper one. The refusal has to come before
	// anything is changed, so parent, child list and attachment are checked after each attempt.
	for (AQuarelTransformNode* Target : {Node, Child, Grandchild})
	{
		EXPECT_FALSE(Node->SetParent(Target, KeepRelative)) << *Target->GetName();
		EXPECT_EQ(Node->GetParent(), Root);
		EXPECT_EQ(Root->GetChildAt(0), Node);
		EXPECT_EQ(Node->GetBaseComponent()->GetAttachParent(), Root->GetBaseComponent());
	}
	// Walks up the parents still end.
	EXPECT_TRUE(Grandchild->IsVisible());
}

TEST_F(Nodes, HiddenAncestorHidesTheSubtreeAndShowingItShowsTheSubtreeAgain)
{
	AQuarelTransformNode* Root = Spawn();
	AQuarelTransformNode* Parent = Spawn(Root);
	AQuarelTransformNode* Child = Spawn(Parent);
	AQuarelTransformNode* Grandchild = Spawn(Child);

	Parent->SetVisible(false);
	for (AQuarelTransformNode* Node : {Parent, Child, Grandchild})
	{
		EXPECT_FALSE(Node->IsVisible()) << *Node->GetName();
		// The component is checked beside the node, as it is the component that decides what gets
		// drawn.
		EXPECT_FALSE(Node->GetBaseComponent()->IsVisible()) << *Node->GetName();
	}
	EXPECT_TRUE(Root->IsVisible());

	// A node shown under a hidden parent stays hidden.
	Child->SetVisible(true);
	// IsVisible gives the effective state, ancestors included, and not the value set last on the
	// node itself.
	EXPECT_FALSE(Child->IsVisible());
	EXPECT_FALSE(Child->GetBaseComponent()->IsVisible());

	Parent->SetVisible(true);
	for (AQuarelTransformNode* Node : {Parent, Child, Grandchild})
	{
		EXPECT_TRUE(Node->IsVisible()) << *Node->GetName();
		EXPECT_TRUE(Node->GetBaseComponent()->IsVisible()) << *Node->GetName();
	}
}

TEST_F(Nodes, ChildrenWithoutActionsTakeTheirParentsHighlight)
{
	// The tests use modes as plain numbers cast to the enum. Here the value only has to differ
	// from None, or the checks below could not tell an inherited highlight from an unset one.
	const auto Mode = static_cast<ENodeHighlight::Type>(51);
	AQuarelTransformNode* Parent = Spawn();
	Parent->SetNodeHighlight(Mode, false);

	AQuarelTransformNode* Plain = Spawn();
	AQuarelTransformNode* WithAction = Spawn();
	// The action is set before SetParent, which is the moment a child takes over the highlight. A
	// node with an action of its own keeps None.
	WithAction->SetInteractionComponent(NewObject<UTestAction>(WithAction), TriggerChannel::Channel1);
	EXPECT_TRUE(Plain->SetParent(Parent, KeepRelative));
	EXPECT_TRUE(WithAction->SetParent(Parent, KeepRelative));
	EXPECT_EQ(Plain->GetNodeHighlight(), Mode);
	EXPECT_EQ(WithAction->GetNodeHighlight(), ENodeHighlight::None);

	// A recursive highlight reaches every attached child, actions or not.
	Parent->SetNodeHighlight(ENodeHighlight::None, true);
	// The call recurses, so WithAction, which SetParent left at None, now reads 3 like its
	// sibling.
	Parent->SetNodeHighlight(static_cast<ENodeHighlight::Type>(3), true);
	EXPECT_EQ(Plain->GetNodeHighlight(), 3);
	EXPECT_EQ(WithAction->GetNodeHighlight(), 3);
}

// One row of the mobility test: what could keep the node movable, and the mobility expected of
// both the node and its child once play has begun.
struct FMobilityCase
{
	const char* Name;
	bool bKeepsMovableAction;
	bool bMovableParent;
	EComponentMobility::Type Expected;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const FMobilityCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base next
// to the one SceneWorld already has.
class NodeMobility : public SceneWorld, public ::testing::WithParamInterface<FMobilityCase>
{
};

TEST_P(NodeMobility, NodesPlacedDuringTheLoadReturnToStaticAtBeginPlay)
{
	const FMobilityCase& Case = GetParam();
	AQuarelTransformNode* Parent = Spawn();
	if (Case.bMovableParent) MakeMovable(Parent);
	AQuarelTransformNode* Node = Spawn(Parent);
	AQuarelTransformNode* Child = Spawn(Node);
	if (Case.bKeepsMovableAction)
	{
		UTestAction* Grab = NewObject<UTestAction>(Node);
		Grab->bKeepsNodeMovable = true;
		Node->SetInteractionComponent(Grab, TriggerChannel::Channel0);
	}
	// Having an action that keeps the node movable changes nothing yet: before a transform is
	// bound the node is static in all three cases.
	ASSERT_EQ(Node->GetBaseComponent()->GetMobility(), EComponentMobility::Static);

	TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
	Transform->SetTransform(FTranslationMatrix(FVector(10.0f, 0.0f, 0.0f)), false);
	Node->SetQuarelTransform(Transform);
	// Node and Child share one transform object, and each takes it relative to its own parent.
	Child->SetQuarelTransform(Transform);
	// Binding the transform makes the node movable, which is what allows it to be placed while the
	// scene loads.
	EXPECT_EQ(Node->GetBaseComponent()->GetMobility(), EComponentMobility::Movable);
	EXPECT_TRUE(Node->GetActorTransform().GetLocation().Equals(Parent->GetActorLocation() + FVector(10.0f, 0.0f, 0.0f)));

	World->BeginPlay();
	EXPECT_EQ(Node->GetBaseComponent()->GetMobility(), Case.Expected);
	// The action sits on Node alone, yet Child must stay movable too, since the engine does not
	// allow a static component below a movable one.
	EXPECT_EQ(Child->GetBaseComponent()->GetMobility(), Case.Expected);
}

// The last argument builds the test names. They must be unique and may hold only letters, digits
// and underscores, which limits what Name can be.
INSTANTIATE_TEST_SUITE_P(Cases, NodeMobility,
	::testing::Values(FMobilityCase{"plain", false, false, EComponentMobility::Static},
		FMobilityCase{"grabbable", true, false, EComponentMobility::Movable},
		FMobilityCase{"movable_parent", false, true, EComponentMobility::Movable}),
	[](const ::testing::TestParamInfo<FMobilityCase>& Info) { return std::string(Info.param.Name); });

TEST_F(Nodes, BindingATransformBeforeAPlacementEndsWhereApplyingItDoes)
{
	TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
	// Rotation about three axes and uneven scales in the placement make rounding differences
	// likely to show if the two paths compute differently.
	Transform->SetTransform(FScaleRotationTranslationMatrix(FVector(2.0f), FRotator(10.0f, 90.0f, 5.0f), FVector(5.0f, 6.0f, 7.0f)), false);
	FTransform Placement;
	Placement.SetFromMatrix(FScaleRotationTranslationMatrix(FVector(0.5f, 1.0f, 3.0f), FRotator(-20.0f, 33.0f, 71.0f), FVector(-1.0f, 2.0f, 9.0f)));
	// Both nodes get the same transform and the same final placement and differ only in
	// bPlacedNext, which tells the node that a placement follows. The placement sets the world
	// transform outright, so the bound transform must leave no trace in the result.
	const auto PlacedComponent = [&](bool bPlacedNext) {
		AQuarelTransformNode* Node = Spawn();
		Node->SetQuarelTransform(Transform, bPlacedNext);
		EXPECT_EQ(Node->GetQuarelTransform(), Transform);
		Node->SetActorTransform(Placement);
		return Node->GetBaseComponent();
	};
	const USceneComponent* Applied = PlacedComponent(false);
	const USceneComponent* Bound = PlacedComponent(true);
	// Even when a placement is announced, binding must still make the component movable.
	EXPECT_EQ(Bound->GetMobility(), EComponentMobility::Movable);
	// Bit for bit: world and relative transforms, and the rotator kept beside them.
	EXPECT_TRUE(Applied->GetComponentTransform().IsBitwiseEqual(Bound->GetComponentTransform()));
	EXPECT_TRUE(Applied->GetRelativeTransform().IsBitwiseEqual(Bound->GetRelativeTransform()));
	// Comparing bytes is stricter than ==: 0.0f and -0.0f are equal as numbers but differ here.
	EXPECT_EQ(std::memcmp(&Applied->RelativeRotation, &Bound->RelativeRotation, sizeof(FRotator)), 0);
	EXPECT_EQ(std::memcmp(&Applied->Bounds, &Bound->Bounds, sizeof(FBoxSphereBounds)), 0);
}

TEST_F(Nodes, AnEmptySharedTransformPutsTheNodeBackAtItsParent)
{
	AQuarelTransformNode* Parent = Spawn();
	AQuarelTransformNode* Node = Spawn(Parent);
	TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
	Transform->SetTransform(FScaleRotationTranslationMatrix(FVector(2.0f), FRotator(0.0f, 90.0f, 0.0f), FVector(5.0f, 6.0f, 7.0f)), false);
	Node->SetQuarelTransform(Transform);
	// Makes sure the transform really moved the node, otherwise the identity check below would
	// prove nothing.
	ASSERT_FALSE(Node->GetBaseComponent()->GetRelativeTransform().Equals(FTransform::Identity));

	// A null transform does two things: it drops the binding and resets the relative transform to
	// identity.
	Node->SetQuarelTransform(nullptr);
	EXPECT_FALSE(Node->GetQuarelTransform().IsValid());
	EXPECT_TRUE(Node->GetBaseComponent()->GetRelativeTransform().Equals(FTransform::Identity));
	// The node left the transform: moving it no longer moves the node.
	Transform->SetTransform(FTranslationMatrix(FVector(100.0f, 0.0f, 0.0f)), true);
	EXPECT_TRUE(Node->GetBaseComponent()->GetRelativeTransform().Equals(FTransform::Identity));
}

TEST_F(Nodes, PlainNodeWithoutChildrenHasTheInvalidZeroBox)
{
	// Min and Max are both zero, which read alone would look like a point at the origin. Only
	// IsValid tells that there is no box, so callers have to test it first.
	const FBox Box = Spawn()->GetOverallBoundingBox();
	EXPECT_FALSE(Box.IsValid);
	EXPECT_EQ(Box.Min, FVector::ZeroVector);
	EXPECT_EQ(Box.Max, FVector::ZeroVector);
}
}
