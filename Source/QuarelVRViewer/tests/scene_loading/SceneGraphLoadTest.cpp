// The scene graph end to end: root and start values, transforms, the node
// tree, and the attributes and actions of nodes.

#include "SceneLoadingFixtures.h"

#include "QuarelActionDockComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelActionGrabSequenceComponent.h"
#include "QuarelActionMessageBoxComponent.h"
#include "QuarelActionMultiActionComponent.h"
#include "QuarelActionPlayAnimationComponent.h"
#include "QuarelActionPlaySequenceComponent.h"
#include "QuarelActionSceneStateComponent.h"
#include "QuarelActionSceneStateListComponent.h"
#include "QuarelActionSoundComponent.h"
#include "QuarelActionStopAnimationComponent.h"
#include "QuarelActionURLComponent.h"
#include "Quarel3DObjectNode.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerSceneManager.h"

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// Taking the expected values as a reference to a 4 by 4 array lets callers pass a braced list.
// Rows are compared with rows of FMatrix, so a translation stands in the last row.
void ExpectMatrix(const FMatrix& Actual, const float (&Expected)[4][4], float Tolerance = 1e-4f)
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			EXPECT_NEAR(Actual.M[Row][Column], Expected[Row][Column], Tolerance) << "row " << Row << " column " << Column;
		}
	}
}

// The tolerance is absolute and applies to each component by itself; it is wider than that for
// matrices because locations here run to hundreds of units.
void ExpectVector(const FVector& Actual, const FVector& Expected, float Tolerance = 1e-3f)
{
	EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
	EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
	EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

class SceneGraphLoad : public FSceneLoadTest
{
protected:
	// Every scene of this fixture starts with one graph in place. Tests fill it through Graph and
	// then call Load, as changes made after the load do not reach the world already built.
	SceneGraphLoad() { Graph = addSceneGraph(Doc); }

	AQuarelTransformNode* Node(const char* Guid) const { return Registered<AQuarelTransformNode>(Guid); }
	// The root has no GUID of its own in the file and is found under the empty string.
	AQuarelTransformNode* Root() const { return Registered<AQuarelTransformNode>(FString()); }

	Document Doc;
	// Points into Doc, which owns the graph, so it must not be deleted and is good only as long as
	// Doc keeps that section.
	QuarelProtoBuf::SceneGraph* Graph = nullptr;
};

TEST_F(SceneGraphLoad, RootCarriesTheUnitScaleAndTheStartValuesAreConverted)
{
	Graph->set_worldscalefactor(2);
	// With a world scale of 2 a file unit is 200 units here, and X is mirrored: (1, 2, 3) becomes
	// (-200, 400, 600). The direction below is mirrored too but not scaled, so (1, 0, 0) becomes
	// (-1, 0, 0).
	setVertex(Graph->mutable_startingposition(), 1, 2, 3);
	setVertex(Graph->mutable_startingdirection(), 1, 0, 0);
	Graph->set_navigationmode(1);
	Graph->set_uselightmapforoptimization(false);
	Load(Doc);

	// The local variable hides the method of the same name, hence the this-> in the call.
	AQuarelTransformNode* Root = this->Root();
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(GameState->GetSceneManager()->GetTheScene(), Root);
	EXPECT_EQ(Root->GetParent(), nullptr);
	ASSERT_TRUE(Root->GetQuarelTransform());
	ExpectMatrix(Root->GetQuarelTransform()->ToMatrix(), {{200, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 200, 0}, {0, 0, 0, 1}});
	EXPECT_FLOAT_EQ(GameState->WorldScaleFactor, 2.0f);
	ExpectVector(GameState->StartingPosition, FVector(-200, 400, 600));
	ExpectVector(GameState->StartingDirection, FVector(-1, 0, 0));
	EXPECT_EQ(GameState->DefaultNavigationMode, ENavigationMode::eMechanical);
	EXPECT_FALSE(GameState->bUseLightMapForOptimization);
}

TEST_F(SceneGraphLoad, ZeroWorldScaleCountsAsOne)
{
	// The scale is never set, so it reads as zero. Taken literally that would collapse the scene
	// to a point; counted as 1 it leaves the root with the plain 100 units.
	Load(Doc);
	EXPECT_FLOAT_EQ(GameState->WorldScaleFactor, 1.0f);
	ExpectMatrix(Root()->GetQuarelTransform()->ToMatrix(), {{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 1}});
}

TEST_F(SceneGraphLoad, OnlyNavigationModeOneSelectsTheMechanicalMode)
{
	const std::pair<int32, ENavigationMode> Cases[] = {
		{0, ENavigationMode::eDesktop}, {1, ENavigationMode::eMechanical}, {2, ENavigationMode::eDesktop}, {-1, ENavigationMode::eDesktop}};
	for (const auto& [Value, Expected] : Cases)
	{
		// Doc is shared by the cases and just its mode changes, so a new world is needed to keep
		// the outcome of one case from standing in for the next.
		NewWorld();
		Graph->set_navigationmode(Value);
		Load(Doc);
		EXPECT_EQ(GameState->DefaultNavigationMode, Expected) << Value;
	}
}

// Element mRC of the file is 4 R + C + 1: every element is told apart.
TEST_F(SceneGraphLoad, SharedTransformsAreTransposedAndMirroredInX)
{
	Matrix4 Numbered;
	// Transposing turns the file's first row 1, 2, 3, 4 into the first column. Mirroring then
	// flips the elements that link X with another axis: 5 and 9 in the first row, 2 and 3 in the
	// first column, and the 4 of the translation. The 1 is flipped twice and keeps its sign. The
	// 13 at the end of the first row also stays positive; in a usual placement matrix that element
	// is zero.
	for (int32 I = 0; I < 16; ++I) Numbered[I] = I + 1;
	addTransform(*Graph, "numbered", Numbered);
	addTransform(*Graph, "moved", translation(1, 2, 3));
	addGroupNode(*Graph, "node", "Moved", "", "moved");
	Load(Doc);

	TSharedPtr<FQuarelTransform> Transform = Shared<FQuarelTransform>(TEXT("numbered"));
	ASSERT_TRUE(Transform);
	ExpectMatrix(Transform->ToMatrix(), {{1, -5, -9, 13}, {-2, 6, 10, 14}, {-3, 7, 11, 15}, {-4, 8, 12, 16}});
	// The translation moves from the file's last column to the last row, and of its parts just X
	// changes sign. The factor of 100 is not in the shared transform; it comes in through the root
	// when a node is placed.
	ExpectMatrix(Shared<FQuarelTransform>(TEXT("moved"))->ToMatrix(), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 2, 3, 1}});
	// The root's unit scale applies to the placed node.
	ExpectVector(Node("node")->GetActorLocation(), FVector(-100, 200, 300));
}

TEST_F(SceneGraphLoad, NodesArePlacedBelowTheirParentsInFileOrder)
{
	// The rotation acts first and the translation second: the child's (1, 0, 0) turns to (0, 1, 0)
	// and moves to (1, 1, 0). In the other order it would end at (0, 2, 0), so the location
	// checked below also fixes the order of the product.
	addTransform(*Graph, "t-group", multiply(translation(1, 0, 0), rotationZ(90)));
	addTransform(*Graph, "t-child", translation(1, 0, 0));
	addGroupNode(*Graph, "group", "Group", "", "t-group");
	addGroupNode(*Graph, "child", "Child", "group", "t-child");
	// A node without a transform GUID is built all the same and sits exactly on its parent; an
	// unknown GUID, in contrast, leaves the node out.
	addGroupNode(*Graph, "at-origin", "No transform", "group", "");
	Load(Doc);

	AQuarelTransformNode* Group = Node("group");
	AQuarelTransformNode* Child = Node("child");
	ASSERT_TRUE(Group && Child);
	EXPECT_EQ(Group->GetParent(), Root());
	EXPECT_EQ(Child->GetParent(), Group);
	ASSERT_EQ(Group->GetNumOfChildren(), 2);
	EXPECT_EQ(Group->GetChildAt(0), Child);
	// Turned a quarter about Z, (1, 0, 0) lands at (1, 1, 0); X mirrored, 100 units each.
	ExpectVector(Child->GetActorLocation(), FVector(-100, 100, 0));
	ExpectVector(Node("at-origin")->GetActorLocation(), Group->GetActorLocation());
}

// A node that names a parent not built before it, or a transform that does
// not exist, is left out with its subtree; the rest of the scene loads.
TEST_F(SceneGraphLoad, NodesWithUnresolvableParentOrTransformAreLeftOut)
{
	addTransform(*Graph, "t", translation(0, 0, 1));
	// The parent does exist, but further down. Nodes are built in one pass in file order, so it
	// cannot be found yet, and the reason counted is "listed later" instead of "unknown".
	addGroupNode(*Graph, "early-child", "Listed before its parent", "late-parent", "t");
	addGroupNode(*Graph, "late-parent", "Parent", "", "t");
	addGroupNode(*Graph, "bad-transform", "Unknown transform", "", "no-such-transform");
	addGroupNode(*Graph, "orphan", "Unknown parent", "no-such-node", "t");
	// Its parent is listed earlier but was itself left out, which counts as a reason of its own.
	// That keeps one bad node from showing up as several unknown parents.
	addGroupNode(*Graph, "orphans-child", "Below a node left out", "orphan", "t");
	// "t" is a GUID the file does define, but for a transform. The name resolves, yet to something
	// that cannot carry children, so this is not counted as an unknown parent.
	addGroupNode(*Graph, "material-parent", "Parent that is no node", "t", "t");
	addGroupNode(*Graph, "kept", "Kept", "late-parent", "t");
	Load(Doc);

	for (const char* Guid : {"early-child", "bad-transform", "orphan", "orphans-child", "material-parent"})
	{
		EXPECT_EQ(Database()->GetQuarelEntity(Guid), nullptr) << Guid;
	}
	ASSERT_NE(Node("kept"), nullptr);
	EXPECT_EQ(Node("kept")->GetParent(), Node("late-parent"));

	// Each one is counted by its reason.
	const FQuarelLoadReport& Report = Database()->GetLoadReport();
	EXPECT_EQ(Report.Num(EQuarelLeftOut::NodeParentListedLater), 1);
	EXPECT_EQ(Report.Num(EQuarelLeftOut::NodeTransformUnknown), 1);
	EXPECT_EQ(Report.Num(EQuarelLeftOut::NodeParentUnknown), 1);
	EXPECT_EQ(Report.Num(EQuarelLeftOut::NodeParentLeftOut), 1);
	EXPECT_EQ(Report.Num(EQuarelLeftOut::NodeParentNotANode), 1);
	// The five nodes add up to the total because each is counted under a single reason. The
	// reasons stand in a fixed order, not that of the file: "transform unknown" comes last
	// although bad-transform is the second node left out. The list of names further down does
	// follow the file.
	EXPECT_TRUE(Report.Describe(TEXT("")).StartsWith(
		FString(TEXT("nodes left out: 5 (parent listed after the node 1, parent unknown 1, parent not a placed transform "
					 "node 1, parent left out 1, transform unknown 1)\nmeshes without data: 0\n"))))
		<< *Report.Describe(TEXT(""));
	// The load summary names them, in file order.
	EXPECT_TRUE(Report.Describe(TEXT(" "), true).Contains(TEXT("\n  named: early-child, bad-transform, orphan, orphans-child, material-parent\n")))
		<< *Report.Describe(TEXT(" "), true);
}

TEST(LoadReport, NamesTheFirstTenOfAGroupAndCountsTheRest)
{
	FQuarelLoadReport Report;
	for (int32 Texture = 0; Texture < 12; ++Texture)
	{
		// Twelve names under one reason: t0 to t9 are printed, and the remaining 12 - 10 = 2
		// appear as a number.
		Report.Count(EQuarelLeftOut::TextureNotLoaded, FString::Printf(TEXT("t%d.png"), Texture));
	}
	// The name may be omitted; the entry still counts but adds nothing to a list.
	Report.Count(EQuarelLeftOut::ValueLight);
	const FString Text = Report.Describe(TEXT(""), true);
	EXPECT_TRUE(Text.Contains(TEXT("textures not built: 12 (file not loaded 12)\nnamed: t0.png, t1.png, t2.png, t3.png, t4.png, "
								   "t5.png, t6.png, t7.png, t8.png, t9.png and 2 more\n")))
		<< *Text;
	EXPECT_TRUE(Text.Contains(TEXT("values not finite: 1 (light 1)\n"))) << "a count without names has no list: " << *Text;
	// Names are printed on request, through the second argument; without it the same report gives
	// counts alone.
	EXPECT_FALSE(Report.Describe(TEXT("")).Contains(TEXT("named:"))) << "the end-of-run summary only counts";
}

TEST_F(SceneGraphLoad, UnpackedObjectIsAnEmptyActorAtTheOrigin)
{
	addTransform(*Graph, "t", translation(3, 3, 3));
	addGroupNode(*Graph, "group", "Group", "", "t");
	// The placeholder names a valid parent, a transform that would move it and an attribute. None
	// of them may show in the actor, so the checks below would notice if it were treated like an
	// ordinary node.
	auto* Placeholder = Graph->add_scenenodes();
	Placeholder->set_guid("placeholder");
	Placeholder->set_name("Unpacked");
	Placeholder->set_parentguid("group");
	Placeholder->set_transformguid("t");
	addAttribute(*Placeholder, "", "colour", "red");
	(*Placeholder->mutable_node3dobject()->mutable_texturecoordinatetables())["Diffuse"] = "uv";
	Load(Doc);

	// It is still registered under its GUID, so that it can be looked up, although it stands
	// outside the node tree and has no transform object.
	AQuarel3DObjectNode* Object = Registered<AQuarel3DObjectNode>(TEXT("placeholder"));
	ASSERT_NE(Object, nullptr);
	EXPECT_EQ(Object->GetParent(), nullptr);
	EXPECT_FALSE(Object->GetQuarelTransform());
	ExpectVector(Object->GetActorLocation(), FVector::ZeroVector);
	FString Value;
	EXPECT_FALSE(Object->GetValue(Value, TEXT("colour"), FString()));
}

TEST_F(SceneGraphLoad, AttributesKeepTheirValuesAndVisibilityIsSet)
{
	auto* Node = addGroupNode(*Graph, "node", "Node", "", "");
	addAttribute(*Node, "Info", "Part Number", "Q-1005 Rev B");
	Node->set_visibile(false);
	auto* Camera = addGroupNode(*Graph, "camera", "Camera", "", "");
	// Calling the mutable accessor is enough: protobuf marks the submessage as present even when
	// no field in it is set, and its presence makes the node a camera marker.
	Camera->mutable_nodevrcam();
	Load(Doc);

	FString Value;
	// Name and group are asked for in lower case while the file has capitals, so the look-up
	// ignores case. The value comes back exactly as written.
	ASSERT_TRUE(this->Node("node")->GetValue(Value, TEXT("part number"), TEXT("info")));
	EXPECT_EQ(std::wstring(*Value), L"Q-1005 Rev B");
	EXPECT_FALSE(this->Node("node")->IsVisible());
	// A VR camera marker is always hidden, whatever the file says.
	EXPECT_FALSE(this->Node("camera")->IsVisible());
	EXPECT_TRUE(Root()->IsVisible());
}

class NodeActionsLoad : public SceneGraphLoad
{
protected:
	// The nodes hang directly below the root without a transform, and the GUID doubles as the
	// name, since only the actions matter here.
	QuarelProtoBuf::SceneNode* AddNode(const char* Guid) { return addGroupNode(*Graph, Guid, Guid, "", ""); }

	template <typename T>
	T* ActionOn(const char* Guid, TriggerChannel Channel) const
	{
		// Null stands for three outcomes: no such node, nothing on the channel, or a component of
		// another type there. One check for null in a test therefore covers them together.
		AQuarelTransformNode* Actor = Node(Guid);
		return Actor ? Cast<T>(Actor->GetInteractionComponent(Channel)) : nullptr;
	}
};

TEST_F(NodeActionsLoad, SceneFileActionsGoOnChannel1OrOnChannel2WithTrigger)
{
	auto* Link = AddNode("link");
	Link->mutable_action()->mutable_basicaction()->mutable_url()->set_url("https://example.com/a b");
	// Having the attribute is what moves the action to channel 2. Neither its value nor the case
	// of its name matters, and the action is moved, not doubled: channel 1 is checked to be empty.
	addAttribute(*Link, "", "TRIGGER", "anything");
	auto* Box = AddNode("box")->mutable_action()->mutable_basicaction()->mutable_messagebox();
	Box->set_title("Title");
	Box->set_text("Text");
	// A basic action without a subtype is accepted, but it gives the node no component on the
	// three channels checked below.
	AddNode("no-subtype")->mutable_action()->mutable_basicaction();
	Load(Doc);

	UQuarelActionURLComponent* Url = ActionOn<UQuarelActionURLComponent>("link", TriggerChannel::Channel2);
	ASSERT_NE(Url, nullptr);
	EXPECT_EQ(Url->GetChannel(), TriggerChannel::Channel2);
	EXPECT_EQ(std::wstring(*Url->URL), L"https://example.com/a b");
	EXPECT_EQ(Node("link")->GetInteractionComponent(TriggerChannel::Channel1), nullptr);

	UQuarelActionMessageBoxComponent* Message = ActionOn<UQuarelActionMessageBoxComponent>("box", TriggerChannel::Channel1);
	ASSERT_NE(Message, nullptr);
	EXPECT_EQ(std::wstring(*Message->MessageTitle), L"Title");
	EXPECT_EQ(std::wstring(*Message->MessageText), L"Text");
	for (TriggerChannel Channel : {TriggerChannel::Channel0, TriggerChannel::Channel1, TriggerChannel::Channel2})
	{
		EXPECT_EQ(Node("no-subtype")->GetInteractionComponent(Channel), nullptr);
	}
}

TEST_F(NodeActionsLoad, ActionRecordsSetTheirValues)
{
	auto* State = AddNode("state")->mutable_action()->mutable_basicaction()->mutable_scenestate();
	State->set_byindex(true);
	// The file counts states from 0 without the initial one, while the component has the initial
	// state at 0, so the index is raised by one: 0 becomes 1.
	State->set_index(0);
	State->set_name("Open");
	State->set_guid("state-guid");
	auto* Sequence = AddNode("sequence")->mutable_action()->mutable_basicaction()->mutable_sequence();
	// The record is given just this GUID, and the component carries it both as its name and as its
	// GUID.
	Sequence->set_sequenceguid("seq-guid");
	Sequence->set_loop(true);
	auto* Play = AddNode("play")->mutable_action()->mutable_basicaction()->mutable_play();
	Play->set_startframe(10);
	Play->set_endframe(20);
	AddNode("stop")->mutable_action()->mutable_basicaction()->mutable_stop();
	auto* Multi = AddNode("multi")->mutable_action()->mutable_basicaction()->mutable_multi();
	Multi->set_triggermode(QuarelProtoBuf::BasicActionMultiAction::LOOP);
	Multi->add_actions()->mutable_basicaction()->mutable_url()->set_url("first");
	Multi->add_actions(); // makes no action, keeps its place
	Multi->add_actions()->mutable_basicaction()->mutable_stop();
	// Multi points at the action inside the node, so the node itself is fetched again as the last
	// one in the graph. This has to stay directly after the multi-action: a node added in between
	// would receive the attribute instead. The empty value is enough to select channel 2.
	addAttribute(*Graph->mutable_scenenodes(Graph->scenenodes_size() - 1), "", "Trigger", "");
	Load(Doc);

	auto* StateAction = ActionOn<UQuarelActionSceneStateComponent>("state", TriggerChannel::Channel1);
	ASSERT_NE(StateAction, nullptr);
	EXPECT_TRUE(StateAction->bByIndex);
	EXPECT_EQ(StateAction->Index, 1); // the first state after the initial one
	EXPECT_EQ(std::wstring(*StateAction->Name), L"Open");
	EXPECT_EQ(std::wstring(*StateAction->GUID), L"state-guid");

	auto* SequenceAction = ActionOn<UQuarelActionPlaySequenceComponent>("sequence", TriggerChannel::Channel1);
	ASSERT_NE(SequenceAction, nullptr);
	EXPECT_EQ(std::wstring(*SequenceAction->SequenceName), L"seq-guid");
	EXPECT_EQ(std::wstring(*SequenceAction->SequenceGUID), L"seq-guid");
	EXPECT_TRUE(SequenceAction->bLoop);
	EXPECT_FALSE(SequenceAction->bStartActive);

	auto* PlayAction = ActionOn<UQuarelActionPlayAnimationComponent>("play", TriggerChannel::Channel1);
	ASSERT_NE(PlayAction, nullptr);
	EXPECT_EQ(PlayAction->StartFrame, 10);
	EXPECT_EQ(PlayAction->EndFrame, 20);
	EXPECT_FALSE(PlayAction->bFullAnimation);
	EXPECT_NE(ActionOn<UQuarelActionStopAnimationComponent>("stop", TriggerChannel::Channel1), nullptr);

	auto* MultiAction = ActionOn<UQuarelActionMultiActionComponent>("multi", TriggerChannel::Channel2);
	ASSERT_NE(MultiAction, nullptr);
	EXPECT_EQ(MultiAction->triggeringMode, UQuarelActionMultiActionComponent::LOOP);
	ASSERT_EQ(MultiAction->actions.Num(), 3);
	ASSERT_NE(Cast<UQuarelActionURLComponent>(MultiAction->actions[0]), nullptr);
	// The entry without an action leaves a null in the list, so the stop action keeps index 2.
	// Code that walks the list has to expect such gaps.
	EXPECT_EQ(MultiAction->actions[1], nullptr);
	ASSERT_NE(Cast<UQuarelActionStopAnimationComponent>(MultiAction->actions[2]), nullptr);
	// Sub-actions share the multi-action's channel.
	EXPECT_EQ(MultiAction->actions[0]->GetChannel(), TriggerChannel::Channel2);
	EXPECT_EQ(MultiAction->actions[2]->GetChannel(), TriggerChannel::Channel2);
}

// Sound files resolve against the scene's folder; a relative name may not
// climb out of it.
TEST_F(NodeActionsLoad, SoundFilesResolveInsideTheScenesFolder)
{
	struct
	{
		const char* Node;
		const char* File;
		std::string Expected; // relative to the scratch folder; "" for none
	} Cases[] = {
		{"relative", "sounds/click.wav", "scenes/sounds/click.wav"},
		{"dotted", "./sounds/../click.wav", "scenes/click.wav"},
		{"climbing", "../secret.wav", ""},
		{"deep-climb", "sounds/../../secret.wav", ""},
		{"backslashes", "sounds\\click.wav", "scenes/sounds/click.wav"},
	};
	for (const auto& Case : Cases)
	{
		auto* Sound = AddNode(Case.Node)->mutable_action()->mutable_basicaction()->mutable_sound();
		Sound->set_filename(Case.File);
		Sound->set_startactive(true);
	}
	AddNode("absolute")->mutable_action()->mutable_basicaction()->mutable_sound()->set_filename("/var/sounds/x.ogg");
	// The scene lies in scenes/, one level below the scratch folder, so "../secret.wav" would
	// still land inside the scratch folder; the limit is the scene's own folder.
	Load(Doc, "scenes/scene.vrzel");

	for (const auto& Case : Cases)
	{
		auto* Sound = ActionOn<UQuarelActionSoundComponent>(Case.Node, TriggerChannel::Channel1);
		// A name that is not accepted does not cost the node its action: the component exists and
		// is set to start active, but its file name is empty.
		ASSERT_NE(Sound, nullptr) << Case.Node;
		EXPECT_TRUE(Sound->bStartActive);
		const FString Expected = Case.Expected.empty() ? FString() : Folder.Path(Case.Expected);
		EXPECT_EQ(std::wstring(*Sound->FileName), std::wstring(*Expected)) << Case.Node;
	}
	EXPECT_EQ(std::wstring(*ActionOn<UQuarelActionSoundComponent>("absolute", TriggerChannel::Channel1)->FileName), L"/var/sounds/x.ogg");
}

TEST_F(NodeActionsLoad, GrabAttributesMakeGrabActionsOnChannel0)
{
	// The value "no" makes the node grabable as well, because the presence of the attribute
	// decides and not what it says.
	addAttribute(*AddNode("grab-no"), "", "Grabable", "no");
	auto* Sequence = AddNode("sequence");
	addAttribute(*Sequence, "", "GrabableSequence", "Spin");
	addAttribute(*Sequence, "", "GrabableSequenceGuid", "seq-1");
	// The number at the start is read and the rest ignored, which gives 2.5. A text with no
	// number, such as "none" below, falls back to 1 rather than 0.
	addAttribute(*Sequence, "", "GrabableSequenceScale", "2.5 units");
	auto* Both = AddNode("both");
	// Both attributes ask for channel 0, which hands out a single component. The look-up below
	// finds the sequence there, not the plain grab.
	addAttribute(*Both, "", "Grabable", "true");
	addAttribute(*Both, "", "GrabableSequence", "Slide");
	addAttribute(*Both, "", "GrabableSequenceScale", "none");
	Load(Doc);

	UQuarelActionGrabComponent* Grab = ActionOn<UQuarelActionGrabComponent>("grab-no", TriggerChannel::Channel0);
	ASSERT_NE(Grab, nullptr);
	EXPECT_EQ(std::wstring(*Grab->GetName()), L"GrabComponent");

	auto* Scrub = ActionOn<UQuarelActionGrabSequenceComponent>("sequence", TriggerChannel::Channel0);
	ASSERT_NE(Scrub, nullptr);
	EXPECT_EQ(std::wstring(*Scrub->SequenceName), L"Spin");
	EXPECT_EQ(std::wstring(*Scrub->SequenceGuid), L"seq-1");
	EXPECT_FLOAT_EQ(Scrub->SequenceScale, 2.5f);

	// The sequence replaces the grab on the channel; a scale of no number is 1.
	auto* Replacing = ActionOn<UQuarelActionGrabSequenceComponent>("both", TriggerChannel::Channel0);
	ASSERT_NE(Replacing, nullptr);
	EXPECT_FLOAT_EQ(Replacing->SequenceScale, 1.0f);
	EXPECT_EQ(std::wstring(*Replacing->SequenceGuid), L"");
}

TEST_F(NodeActionsLoad, PhysicsTagWinsOverDockingAndSceneStateLists)
{
	auto* Physics = AddNode("physics");
	addAttribute(*Physics, "", "SimulatePhysics", "");
	// The entry is well formed, with a name and sixteen numbers, so the missing dock component is
	// due to the physics attribute and not to the text.
	addAttribute(*Physics, "", "Docking", "g:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1");
	auto* List = AddNode("list");
	// Splitting at the commas gives " A ", " ", "B" and two empty pieces. The empty ones are
	// dropped before the blanks are trimmed, so the single blank survives and turns into an empty
	// name, and three entries remain.
	addAttribute(*List, "", "SceneStateList", " A , ,B,,");
	Load(Doc);

	AQuarelTransformNode* PhysicsNode = Node("physics");
	EXPECT_TRUE(PhysicsNode->ActorHasTag(FName(TEXT("SimulatePhysics"))));
	EXPECT_EQ(PhysicsNode->FindComponentByClass<UQuarelActionDockComponent>(), nullptr);

	auto* ListAction = ActionOn<UQuarelActionSceneStateListComponent>("list", TriggerChannel::Channel2);
	ASSERT_NE(ListAction, nullptr);
	EXPECT_EQ(std::wstring(*ListAction->GetName()), L"DisassemblyComponent");
	// A piece of blanks is kept (as an empty name); only empty pieces go.
	ASSERT_EQ(ListAction->scenestateindeces.Num(), 3);
	EXPECT_EQ(std::wstring(*ListAction->scenestateindeces[0]), L"A");
	EXPECT_EQ(std::wstring(*ListAction->scenestateindeces[1]), L"");
	EXPECT_EQ(std::wstring(*ListAction->scenestateindeces[2]), L"B");
}

TEST_F(NodeActionsLoad, DockingAttributeFillsTheDocksTargets)
{
	// The literals join into one string in which semicolons separate the targets and a colon ends
	// each name. The sixteen numbers run row by row, so the fourth is the X translation.
	addAttribute(*AddNode("dock"), "", "Docking",
		"part-a:1,0,0,5,0,1,0,0,0,0,1,0,0,0,0,1;" // translation 5 in the file's m03
		"part-b:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,7,7,7;" // three numbers too many
		"part-c:2,,0,3;" // missing and empty numbers read as 0
		"part-d;;" // no numbers: no target
		"PART-A:1,0,0,6,0,1,0,0,0,0,1,0,0,0,0,1"); // a later entry replaces, in any case
	Load(Doc);

	UQuarelActionDockComponent* Dock = Node("dock")->FindComponentByClass<UQuarelActionDockComponent>();
	ASSERT_NE(Dock, nullptr);
	EXPECT_EQ(std::wstring(*Dock->GetName()), L"DockComponent");
	// Five entries leave three targets: part-d has no numbers, and PART-A falls on the same key as
	// part-a.
	EXPECT_EQ(Dock->DockingTargets.Num(), 3);
	// The 6 of the later entry has replaced the 5, and it goes through the same transposing and
	// mirroring as shared transforms, ending as -6 in the last row.
	ExpectMatrix(*Dock->DockingTargets.Find(TEXT("part-a")), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-6, 0, 0, 1}});
	ExpectMatrix(*Dock->DockingTargets.Find(TEXT("part-b")), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
	// "2,,0,3" fills the first row of the file as 2, 0, 0, 3, and the other twelve numbers are
	// zero. The last diagonal element is therefore 0 too: missing numbers are not filled in from
	// an identity matrix.
	ExpectMatrix(*Dock->DockingTargets.Find(TEXT("part-c")), {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {-3, 0, 0, 0}});
	EXPECT_EQ(Dock->DockingTargets.Find(TEXT("part-d")), nullptr);
}
}
