// GUIDs and names in a scene file that name nothing of their kind: each is
// counted by its kind and named in the load summary; a scene whose every
// name is found counts none.

#include "SceneLoadingFixtures.h"

#include <functional>
#include <ostream>
#include <string>

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// A part with a material, a light node, a scene-state action, a sequence
// action, a sequence and a scene state with one track each, a disassembly
// step and a dock: every name found.
Document SceneNamingEverything()
{
	// The order of the calls below matters: scene graph, animation and assembly become sections 0,
	// 1 and 2, and GraphOf, AnimationOf and AssemblyOf reach them by those indices.
	Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = addSceneGraph(Doc);
	const MeshTables Cube = addMeshTables(*Graph, "cube", boxMesh(1, 1, 1));
	addGeneralMaterial(*Graph, "mat", "Grey", 0.5, 0.5, 0.5);
	addPointLight(*Graph, "lamp", 10);
	addTransform(*Graph, "t-part", translation(0, 0, 0));
	addTransform(*Graph, "t-other", translation(2, 0, 0));
	addMeshNode(*Graph, "part", "Part", "", "t-part", Cube, "mat");
	QuarelProtoBuf::SceneNode* Other = addMeshNode(*Graph, "other", "Other", "", "t-other", Cube, "mat");
	addLightNode(*Graph, "lamp-node", "Lamp", "", "", "lamp");
	auto* State = Other->mutable_action()->mutable_basicaction()->mutable_scenestate();
	// With byindex false and no GUID, the state is looked up by name, so "Open" must match the
	// state's name below and not its GUID "state-open".
	State->set_byindex(false);
	State->set_name("Open");
	QuarelProtoBuf::SceneNode* Spinner = addMeshNode(*Graph, "spinner", "Spinner", "", "", Cube, "mat");
	Spinner->mutable_action()->mutable_basicaction()->mutable_sequence()->set_sequenceguid("seq");

	QuarelProtoBuf::AnimationSection* Animation = addAnimation(Doc);
	QuarelProtoBuf::KeyFrameManager* Sequence = Animation->mutable_sequencecontainer()->add_sequences();
	Sequence->set_name("Spin");
	Sequence->set_sequenceguid("seq");
	// Transform tracks are keyed by the GUID of a transform, here "t-part". Hide tracks, further
	// down, are keyed by the GUID of a node, here "part". Two of the cases swap the two.
	addTransformKey(*Sequence, "t-part", 0, identity());
	QuarelProtoBuf::SceneStatesContainer* States = Animation->mutable_thescenestatescontainer();
	States->mutable_initialscenestate()->set_name("Start");
	// The initial state is stored apart from the list of scene states, so "Open" is entry 0 of
	// that list.
	States->mutable_initialscenestate()->mutable_scenestate()->set_guid("state-start");
	QuarelProtoBuf::KeyFrameManager* Open = States->add_scenestates();
	Open->set_name("Open");
	Open->mutable_scenestate()->set_guid("state-open");
	addHideKey(*Open, "part", 0, true);

	QuarelProtoBuf::VRSection* Assembly = addAssembly(Doc);
	QuarelProtoBuf::DisassemblyStep* Step = Assembly->add_processes()->add_stepsinthisprocess();
	Step->set_guid("step");
	Step->set_scenenodeguid("part");
	QuarelProtoBuf::DockingInfo* Dock = Assembly->add_dockinginformation();
	// Both ends of a dock are nodes: "other" docks to "part".
	Dock->set_dockguid("other");
	Dock->set_targetguid("part");
	return Doc;
}

QuarelProtoBuf::SceneGraph& GraphOf(Document& Doc)
{
	// Section 0 must already exist, since a protobuf element is reached by an index within range.
	// The reference points into Doc and is good only while Doc lives.
	return *Doc.mutable_sections(0)->mutable_scenegraph();
}

// Searches the nodes in order and returns the first with this GUID. If none matches, an empty node
// is appended and returned, so the reference is valid either way.
QuarelProtoBuf::SceneNode& NodeOf(Document& Doc, const std::string& Guid)
{
	for (QuarelProtoBuf::SceneNode& Node : *GraphOf(Doc).mutable_scenenodes())
	{
		if (Node.guid() == Guid) return Node;
	}
	return *GraphOf(Doc).add_scenenodes();
}

// Valid once the animation section has been added directly after the scene graph, as
// SceneNamingEverything does.
QuarelProtoBuf::AnimationSection& AnimationOf(Document& Doc)
{
	return *Doc.mutable_sections(1)->mutable_animation();
}

QuarelProtoBuf::VRSection& AssemblyOf(Document& Doc)
{
	return *Doc.mutable_sections(2)->mutable_vrdata();
}

// One row: a single change that breaks one name in the complete scene, the counter it must raise,
// and the text that must name it in the summary.
struct FNameOfNothing
{
	// Becomes part of the test's name, so it must be unique in the table and hold only letters and
	// digits (or underscores).
	const char* Name;
	std::function<void(Document&)> Mistype;
	EQuarelLeftOut Reason;
	// Must be the complete text after "named: ", because the check expects a line break directly
	// behind it.
	const TCHAR* Named;
};

// GoogleTest finds this overload by the parameter's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const FNameOfNothing& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

// Some rows use a GUID that exists but belongs to another kind ("mat" as a light, "t-part" as a
// docking target): existing is not enough, the kind must fit. In SceneStateByGuid the name still
// says "Open", yet the wrong GUID is reported, so a GUID goes before the name.
const FNameOfNothing Cases[] = {
	{"MaterialOfAPart", [](Document& Doc) { NodeOf(Doc, "part").mutable_node3dobjectpacked()->set_materialguid("mat-typo"); },
		EQuarelLeftOut::ReferenceMaterial, TEXT("material mat-typo of node part")},
	{"LightOfALightNode", [](Document& Doc) { NodeOf(Doc, "lamp-node").mutable_nodelight()->set_lightguid("lamp-typo"); },
		EQuarelLeftOut::ReferenceLight, TEXT("light lamp-typo of node lamp-node")},
	{"LightNamedByAMaterial", [](Document& Doc) { NodeOf(Doc, "lamp-node").mutable_nodelight()->set_lightguid("mat"); },
		EQuarelLeftOut::ReferenceLight, TEXT("light mat of node lamp-node")},
	{"SceneStateByName", [](Document& Doc) { NodeOf(Doc, "other").mutable_action()->mutable_basicaction()->mutable_scenestate()->set_name("Opne"); },
		EQuarelLeftOut::ReferenceSceneState, TEXT("scene state \"Opne\"")},
	{"SceneStateByGuid",
		[](Document& Doc) { NodeOf(Doc, "other").mutable_action()->mutable_basicaction()->mutable_scenestate()->set_guid("state-typo"); },
		EQuarelLeftOut::ReferenceSceneState, TEXT("scene state state-typo")},
	{"SceneStateByIndex",
		[](Document& Doc) {
			auto* State = NodeOf(Doc, "other").mutable_action()->mutable_basicaction()->mutable_scenestate();
			State->set_byindex(true);
			// The name "Open" is still set but must not rescue the lookup once byindex is true.
			// The scene has two states, so index 7 is past the end however the initial one is
			// counted.
			State->set_index(7);
		},
		EQuarelLeftOut::ReferenceSceneState, TEXT("scene state at index 7")},
	{"SequenceOfAnAction",
		[](Document& Doc) { NodeOf(Doc, "spinner").mutable_action()->mutable_basicaction()->mutable_sequence()->set_sequenceguid("seq-typo"); },
		EQuarelLeftOut::ReferenceActionTarget, TEXT("sequence seq-typo")},
	{"TransformTrackOfASequence",
		[](Document& Doc) {
			QuarelProtoBuf::KeyFrameManager* Sequence = AnimationOf(Doc).mutable_sequencecontainer()->mutable_sequences(0);
			// The good track is removed first, leaving one track whose name is a node's GUID where
			// a transform's is needed.
			Sequence->mutable_idstimelines()->clear();
			addTransformKey(*Sequence, "part", 0, identity());
		},
		EQuarelLeftOut::ReferenceTrack, TEXT("transform track part of sequence seq")},
	{"HideTrackOfASceneState",
		[](Document& Doc) {
			QuarelProtoBuf::KeyFrameManager* Open = AnimationOf(Doc).mutable_thescenestatescontainer()->mutable_scenestates(0);
			Open->mutable_idstimelines()->clear();
			// The reverse of the case above: a transform's GUID where a hide track needs a node's.
			addHideKey(*Open, "t-part", 0, true);
		},
		EQuarelLeftOut::ReferenceTrack, TEXT("hide/show track t-part of scene state state-open")},
	{"NodeOfADisassemblyStep", [](Document& Doc) { AssemblyOf(Doc).mutable_processes(0)->mutable_stepsinthisprocess(0)->set_scenenodeguid("prat"); },
		EQuarelLeftOut::ReferenceActionTarget, TEXT("node prat of disassembly step step")},
	{"DockNode", [](Document& Doc) { AssemblyOf(Doc).mutable_dockinginformation(0)->set_dockguid("ohter"); }, EQuarelLeftOut::ReferenceActionTarget,
		TEXT("dock ohter")},
	{"DockingTarget", [](Document& Doc) { AssemblyOf(Doc).mutable_dockinginformation(0)->set_targetguid("t-part"); },
		EQuarelLeftOut::ReferenceActionTarget, TEXT("docking target t-part")},
};

class NamesOfNothing : public FSceneLoadTest, public ::testing::WithParamInterface<FNameOfNothing>
{
};

// Loads the complete scene with one name broken and expects exactly one count, under the right
// kind, plus its description in the summary.
TEST_P(NamesOfNothing, AreCountedByKindAndNamed)
{
	const FNameOfNothing& Case = GetParam();
	Document Doc = SceneNamingEverything();
	Case.Mistype(Doc);
	Load(Doc);
	const FQuarelLoadReport& Report = Database()->GetLoadReport();
	// Walks the enum from the first reference reason to the last, both included, so those reasons
	// must stay next to each other. The others must be 0: one wrong name may not be counted under
	// a second kind.
	for (int32 Reason = static_cast<int32>(EQuarelLeftOut::ReferenceMaterial); Reason <= static_cast<int32>(EQuarelLeftOut::ReferenceActionTarget);
		 ++Reason)
	{
		EXPECT_EQ(Report.Num(static_cast<EQuarelLeftOut>(Reason)), Reason == static_cast<int32>(Case.Reason) ? 1 : 0)
			<< TCHAR_TO_UTF8(QuarelLeftOutName(static_cast<EQuarelLeftOut>(Reason)));
	}
	// The second argument asks for the names as well as the counts.
	const FString Summary = Report.Describe(TEXT("  "), true);
	// The indent is part of the expected text: a prefix of two spaces puts four before "named:",
	// so that line takes the prefix twice.
	EXPECT_TRUE(Summary.Contains(FString::Printf(TEXT("names of nothing: 1 (%ls 1)\n    named: %ls\n"), QuarelLeftOutName(Case.Reason), Case.Named)))
		<< TCHAR_TO_UTF8(*Summary);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamesOfNothing, ::testing::ValuesIn(Cases),
	[](const ::testing::TestParamInfo<FNameOfNothing>& Info) { return std::string(Info.param.Name); });

class NamesFound : public FSceneLoadTest
{
};

// The control for the cases above: the same scene without a change counts nothing, so each count
// of 1 there comes from the one broken name.
TEST_F(NamesFound, ASceneWhoseNamesAreAllFoundCountsNoNameOfNothing)
{
	Load(SceneNamingEverything());
	EXPECT_TRUE(Database()->GetLoadReport().Describe(TEXT("")).Contains(TEXT("names of nothing: 0\n")))
		<< TCHAR_TO_UTF8(*Database()->GetLoadReport().Describe(TEXT("")));
}

// Fills a report by hand, without a scene, to reach the limit on listed names.
TEST(LoadReport, NamesUpToTenNamesOfNothingOfEachKind)
{
	FQuarelLoadReport Report;
	// Twelve names of one kind are two more than are listed.
	for (int32 Index = 0; Index < 12; ++Index) Report.Count(EQuarelLeftOut::ReferenceMaterial, FString::Printf(TEXT("m%d"), Index));
	Report.Count(EQuarelLeftOut::ReferenceLight, TEXT("l0"));
	const FString Text = Report.Describe(TEXT(""), true);
	// The limit holds per kind, not in total: m0 to m9 use up the ten for materials, l0 is still
	// listed, and m10 and m11 become "2 more". The count stays complete at 12 + 1 = 13.
	EXPECT_TRUE(Text.Contains(TEXT("names of nothing: 13 (material 12, light 1)\nnamed: m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, l0 and 2 more\n")))
		<< TCHAR_TO_UTF8(*Text);
}
}
