// The animation and assembly sections end to end: timelines, scene states,
// sequences, disassembly processes and docking entries.

#include "SceneLoadingFixtures.h"

#include "Components/LightComponent.h"
#include "QuarelActionDisassemblyComponent.h"
#include "QuarelActionDockComponent.h"
#include "QuarelActionSceneStateComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelBasicMaterial.h"
#include "QuarelSceneState.h"
#include "QuarelTransformNode.h"

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// Builds small scene documents in memory, loads them and checks what the animation and assembly
// sections leave behind in the game state and the world. Each fixture's constructor writes a
// minimal scene graph and opens the section under test. A test fills that section and then calls
// Load(Doc), so whatever the scene needs must be in Doc, or on disk beside it, before that call.
// Timelines, sequences and scene states are read back from GameState. Disassembly actors are found
// by walking the world with ActorsOf, and docks through the node they are attached to.
template <typename T>
TArray<T*> ActorsOf(UWorld* World)
{
	TArray<T*> Found;
	for (AActor* Actor : World->GetActors())
	{
		// Cast yields null for actors of other classes and also accepts classes derived from T;
		// the result keeps the world's actor order, which the tests index into.
		if (T* Typed = Cast<T>(Actor)) Found.Add(Typed);
	}
	return Found;
}

class AnimationLoad : public FSceneLoadTest
{
protected:
	AnimationLoad()
	{
		addGroupNode(*addSceneGraph(Doc), "node", "Node", "", "");
		Animation = addAnimation(Doc);
	}

	Document Doc;
	// Points into Doc, which owns the message, so edits made through it are part of what Load(Doc)
	// sees.
	QuarelProtoBuf::AnimationSection* Animation = nullptr;
};

TEST_F(AnimationLoad, MainTimelineGetsItsRangeAndKeysSortedByFrame)
{
	auto* Main = Animation->mutable_thekeyframemanager();
	Main->set_name("Main");
	Main->set_firstframenumber(5);
	Main->set_lastframenumber(90);
	Main->set_activeframenumber(12);
	// The key at frame 60 is written before the one at 0, so the ascending order checked below can
	// only come from sorting during the load.
	addTransformKey(*Main, "t-node", 60, translation(1, 0, 0), 1, 2, 3);
	addTransformKey(*Main, "t-node", 0, identity());
	addHideKey(*Main, "node", 30, true);
	// The mutable_ accessors create each nested message on the way, and touching the metal message
	// is what makes this a metal material.
	auto* Material = addKey(*Main, "mat", 10)->mutable_material()->mutable_basicmaterialatcurrentframe();
	Material->mutable_metal()->set_alpha(1);
	addKey(*Main, "light", 20)->mutable_light()->mutable_basiclightatcurrentframe()->mutable_spotlight()->set_coneangle(40);
	addKey(*Main, "nothing", 40); // a key without a payload adds nothing
	Load(Doc);

	AQuarelAnimationManager* Timeline = GameState->theMainAnimationManager;
	ASSERT_NE(Timeline, nullptr);
	EXPECT_EQ(Timeline->gameState, GameState);
	EXPECT_EQ(std::wstring(*Timeline->timelineName), L"Main");
	EXPECT_EQ(Timeline->firstFrame, 0); // the file's 5, lowered by the key at 0
	// The keys lie between 0 and 60, inside the file's last frame of 90, so the upper end stays as
	// written.
	EXPECT_EQ(Timeline->lastFrame, 90);
	EXPECT_EQ(Timeline->currentFrame, 12);
	EXPECT_TRUE(Timeline->sequenceGuid.IsEmpty());

	const TArray<FQuarelTransformKey>* Keys = Timeline->transformKeys.Find(TEXT("t-node"));
	ASSERT_NE(Keys, nullptr);
	ASSERT_EQ(Keys->Num(), 2);
	EXPECT_EQ((*Keys)[0].Frame, 0);
	EXPECT_EQ((*Keys)[1].Frame, 60);
	// Row 3 holds the translation: the file's x of 1 is negated but keeps its unit, whereas a
	// scene state's camera position is also multiplied by 100.
	EXPECT_FLOAT_EQ((*Keys)[1].Matrix.M[3][0], -1.0f);
	EXPECT_EQ((*Keys)[1].Centre, FVector(-1, 2, 3)); // mirrored, not scaled
	ASSERT_NE(Timeline->visibilityKeys.Find(TEXT("node")), nullptr);
	EXPECT_TRUE((*Timeline->visibilityKeys.Find(TEXT("node")))[0].bHidden);
	const TArray<FQuarelMaterialKey>* Materials = Timeline->materialKeys.Find(TEXT("mat"));
	ASSERT_NE(Materials, nullptr);
	ASSERT_NE((*Materials)[0].Material, nullptr);
	EXPECT_EQ((*Materials)[0].Material->GetMaterialType(), UQuarelBasicMaterial::MT_Metal);
	// Key materials are not scene materials.
	EXPECT_TRUE(Database()->GetQuarelGuid((*Materials)[0].Material).IsEmpty());
	const TArray<FQuarelLightKey>* Lights = Timeline->lightKeys.Find(TEXT("light"));
	ASSERT_NE(Lights, nullptr);
	EXPECT_NE((*Lights)[0].Light, nullptr);
	// One track each for "t-node", "mat", "light" and "node" makes 4: both transform keys share
	// one id, and the key without a payload leaves none.
	EXPECT_EQ(Timeline->transformIds.Num() + Timeline->materialIds.Num() + Timeline->lightIds.Num() + Timeline->visibilityIds.Num(), 4);
}

TEST_F(AnimationLoad, TracksAreAddedInGuidOrderWhateverTheMapOrder)
{
	// The evaluation order of tracks must not depend on the protobuf map's
	// per-process iteration order.
	auto* Main = Animation->mutable_thekeyframemanager();
	// Written as "hcfagbed", so a loader that kept the file's order would fail, and one that
	// followed the map's order could pass only by luck.
	const char* Guids[] = {"h", "c", "f", "a", "g", "b", "e", "d"};
	for (const char* Guid : Guids) addHideKey(*Main, Guid, 10, true);
	Load(Doc);

	AQuarelAnimationManager* Timeline = GameState->theMainAnimationManager;
	ASSERT_NE(Timeline, nullptr);
	std::wstring Order;
	for (const FString& Id : Timeline->visibilityIds) Order += *Id;
	EXPECT_EQ(Order, L"abcdefgh");
}

TEST_F(AnimationLoad, SequencesAreKeptInOrderAndByGuid)
{
	auto* Sequences = Animation->mutable_sequencecontainer();
	auto* First = Sequences->add_sequences();
	First->set_name("First");
	First->set_sequenceguid("SEQ");
	First->set_firstframenumber(7); // a sequence keeps its own range
	auto* Second = Sequences->add_sequences();
	Second->set_name("Second");
	Second->set_sequenceguid("seq");
	auto* Unnamed = Sequences->add_sequences();
	Unnamed->set_name("No GUID");
	Load(Doc);

	// No key frame manager was written into the section, so sequences alone must not bring a main
	// timeline into being.
	EXPECT_EQ(GameState->theMainAnimationManager, nullptr);
	ASSERT_EQ(GameState->sequences.Num(), 3);
	// The largest int32, not the file's 7: a sequence with a GUID does not take the file's range,
	// and this one has no keys either.
	EXPECT_EQ(GameState->sequences[0]->firstFrame, 2147483647);
	EXPECT_EQ(std::wstring(*GameState->sequences[0]->sequenceGuid), L"SEQ");
	// GUIDs compare without regard to case: the later one is kept.
	EXPECT_EQ(GameState->SequencesByGuid.Num(), 2);
	EXPECT_EQ(*GameState->SequencesByGuid.Find(TEXT("seq")), GameState->sequences[1]);
	// An empty GUID is a map key like any other, so the map holds two entries, "seq" and the empty
	// one, for three listed sequences.
	EXPECT_EQ(*GameState->SequencesByGuid.Find(FString()), GameState->sequences[2]);
	// A timeline without a sequence GUID takes the file's range.
	EXPECT_EQ(GameState->sequences[2]->firstFrame, 0);
}

TEST_F(AnimationLoad, SceneStatesFollowTheInitialStateAndKeepTheirPositions)
{
	// The picture must be on disk before Load, under the same relative path that the state names
	// below.
	Folder.Write("thumbs/open.png", SceneLoadingFixtures::TinyPng());
	auto* States = Animation->mutable_thescenestatescontainer();
	auto* Initial = States->mutable_initialscenestate();
	Initial->set_name("Start");
	Initial->mutable_scenestate()->set_guid("state-start");
	auto* Open = States->add_scenestates();
	Open->set_name("Open");
	auto* OpenState = Open->mutable_scenestate();
	OpenState->set_guid("state-open");
	OpenState->set_applytransforms(true);
	OpenState->mutable_image()->set_file("thumbs/open.png");
	setVertex(OpenState->mutable_camera()->mutable_cameraposanddir()->mutable_center(), 1, 2, 3);
	setVertex(OpenState->mutable_camera()->mutable_cameraposanddir()->mutable_direction(), 0, 1, 0);
	OpenState->mutable_renderinginfo()->mutable_zelvininfo()->set_skystrength(3);
	OpenState->add_consideredroots("node");
	// The entry is a timeline that can carry keys of its own, while its nested scene state holds
	// the GUID, picture, camera and render settings.
	addHideKey(*Open, "node", 0, true);
	States->add_scenestates()->set_sequenceguid("not a state");
	auto* Closed = States->add_scenestates();
	Closed->set_name("Closed");
	Closed->mutable_scenestate()->set_guid("state-closed");
	auto* Group = States->add_groups();
	Group->set_guid("group");
	Group->set_name("Main views");
	Load(Doc);

	const TArray<AQuarelSceneState*>& List = GameState->scenestates;
	// The initial state comes first although the container stores it apart from the others: Start
	// at 0, Open at 1, the sequence at 2 and Closed at 3.
	ASSERT_EQ(List.Num(), 4);
	ASSERT_NE(List[0], nullptr);
	EXPECT_TRUE(List[0]->isInitial);
	EXPECT_EQ(std::wstring(*List[0]->timelineName), L"Start");
	ASSERT_NE(List[1], nullptr);
	EXPECT_FALSE(List[1]->isInitial);
	EXPECT_TRUE(List[1]->applyTransforms);
	EXPECT_EQ(std::wstring(*List[1]->stateGuid), L"state-open");
	EXPECT_NE(List[1]->Image, nullptr);
	// Positions are mirrored in x and multiplied by 100, so (1, 2, 3) becomes (-100, 200, 300);
	// the direction below is not scaled.
	EXPECT_EQ(List[1]->cameraPosition, FVector(-100, 200, 300));
	EXPECT_EQ(List[1]->cameraDirection, FVector(0, 1, 0));
	// The file's 3 arrives as 9, so the strength is converted on load and not copied.
	EXPECT_FLOAT_EQ(List[1]->renderInfo.SkyStrength, 9.0f);
	ASSERT_EQ(List[1]->consideredRoots.Num(), 1);
	ASSERT_NE(List[1]->visibilityKeys.Find(TEXT("node")), nullptr);
	EXPECT_EQ(List[2], nullptr); // a sequence among the states keeps its place
	ASSERT_NE(List[3], nullptr);
	EXPECT_EQ(List[3]->Image, nullptr);
	EXPECT_EQ(std::wstring(*GameState->SceneStateGroups.FindRef(TEXT("group"))), L"Main views");
	// Four list entries but three actors, because the empty place at index 2 has none in the
	// world.
	EXPECT_EQ(ActorsOf<AQuarelSceneState>(World).Num(), 3);
}

// With nothing to apply the others over, the container is left out.
TEST_F(AnimationLoad, ContainerWithoutAnInitialStateIsLeftOut)
{
	// Creating the container does not create its initial state; that message stays absent until
	// its own accessor is called.
	auto* States = Animation->mutable_thescenestatescontainer();
	States->add_scenestates()->mutable_scenestate()->set_guid("orphan");
	Load(Doc);
	EXPECT_EQ(GameState->scenestates.Num(), 0);
}

// A scene-state action chooses by GUID, else by name, in list order;
// entries that are no scene states are passed over.
TEST_F(AnimationLoad, SceneStateChoiceByGuidOrNameSkipsEmptyEntries)
{
	auto* States = Animation->mutable_thescenestatescontainer();
	States->mutable_initialscenestate()->mutable_scenestate()->set_guid("initial");
	States->add_scenestates()->set_sequenceguid("a sequence, not a state");
	auto* Open = States->add_scenestates();
	Open->set_name("Open");
	Open->mutable_scenestate()->set_guid("state-open");
	Load(Doc);
	ASSERT_EQ(GameState->scenestates.Num(), 3);
	// Index 2, because the initial state takes 0 and the sequence leaves a null at 1. The search
	// has to step over that null to reach Open.
	AQuarelSceneState* OpenState = GameState->scenestates[2];

	struct
	{
		const char* Guid;
		const char* Name;
		AQuarelSceneState* Expected;
	} Cases[] = {
		{"STATE-OPEN", "", OpenState},
		{"00000000-0000-0000-0000-000000000000", "open", OpenState},
		{"", "OPEN", OpenState},
		{"no-such-state", "Open", nullptr}, // a GUID that matches nothing does not fall back to the name
		{"", "", nullptr},
	};
	// One action serves all the cases, so both fields are set on every pass; a GUID left from the
	// case before would otherwise decide the result.
	UQuarelActionSceneStateComponent* Action = NewObject<UQuarelActionSceneStateComponent>(GameState);
	for (const auto& Case : Cases)
	{
		Action->SetGUID(Case.Guid);
		Action->SetName(Case.Name);
		EXPECT_EQ(Action->FindSceneStateByGuidOrName(GameState->scenestates), Case.Expected) << Case.Guid << Case.Name;
	}
}

class AssemblyLoad : public FSceneLoadTest
{
protected:
	AssemblyLoad()
	{
		auto* Graph = addSceneGraph(Doc);
		addGroupNode(*Graph, "dock", "Dock", "", "");
		// A registered GUID that belongs to a transform and not to a node, used below as a dock
		// that cannot be resolved.
		addTransform(*Graph, "t", translation(0, 0, 0));
		Assembly = addAssembly(Doc);
	}

	Document Doc;
	QuarelProtoBuf::VRSection* Assembly = nullptr;
};

TEST_F(AssemblyLoad, EachProcessGetsAnActorWithItsStepsInFileOrder)
{
	auto* First = Assembly->add_processes();
	for (const char* Step : {"a", "b"})
	{
		auto* Message = First->add_stepsinthisprocess();
		Message->set_guid(Step);
		Message->set_scenenodeguid(std::string("node-") + Step);
		// Step "a" starts the chain with an empty predecessor and "b" names "a", so the link
		// survives only if each step keeps its own text.
		Message->set_previosstepguid(Step[0] == 'a' ? "" : "a");
	}
	Assembly->add_processes(); // no steps: an actor all the same
	Load(Doc);

	TArray<AQuarelActionDisassemblyComponent*> Actors = ActorsOf<AQuarelActionDisassemblyComponent>(World);
	ASSERT_EQ(Actors.Num(), 2);
	const auto& Steps = Actors[0]->GetSteps();
	ASSERT_EQ(Steps.Num(), 2);
	// GetSteps gives the order, and the details of a step are looked up from its entry there
	// through GetRepresentation.
	const FStepRepresentation* A = Actors[0]->GetRepresentation(Steps[0]);
	const FStepRepresentation* B = Actors[0]->GetRepresentation(Steps[1]);
	ASSERT_TRUE(A && B);
	EXPECT_EQ(std::wstring(*A->StepGuid), L"a");
	EXPECT_EQ(std::wstring(*A->SceneNodeGuid), L"node-a");
	EXPECT_TRUE(A->PreviousStepGuid.IsEmpty());
	EXPECT_EQ(std::wstring(*B->PreviousStepGuid), L"a");
	EXPECT_EQ(Actors[1]->GetSteps().Num(), 0);
}

TEST_F(AssemblyLoad, EachDockingEntryMakesItsOwnDockOnAResolvableNode)
{
	for (const char* Target : {"p1", "p2", "p3"})
	{
		auto* Entry = Assembly->add_dockinginformation();
		// Upper case on purpose: the node is registered as "dock", so the match must ignore case.
		Entry->set_dockguid("DOCK");
		Entry->set_targetguid(Target);
		setMatrix(Entry->mutable_relativematrix(), translation(1, 2, 3));
	}
	// The first GUID names nothing and the second a transform; neither entry may add to the three
	// docks counted below.
	for (const char* Unresolvable : {"no-such-node", "t"})
	{
		auto* Entry = Assembly->add_dockinginformation();
		Entry->set_dockguid(Unresolvable);
		Entry->set_targetguid("p1");
	}
	Load(Doc);

	AQuarelTransformNode* Dock = Registered<AQuarelTransformNode>(TEXT("dock"));
	ASSERT_NE(Dock, nullptr);
	TArray<UQuarelActionDockComponent*> Docks;
	Dock->GetComponents(Docks);
	ASSERT_EQ(Docks.Num(), 3);
	for (int32 I = 0; I < 3; ++I)
	{
		// One target in each component shows that entries for the same node are not merged into a
		// single dock with three targets.
		ASSERT_EQ(Docks[I]->DockingTargets.Num(), 1);
		// I + 1 gives p1, p2 and p3, so the components must also come in the order of the file's
		// entries.
		const FMatrix* Placement = Docks[I]->DockingTargets.Find(FString::Printf(TEXT("p%d"), I + 1));
		ASSERT_NE(Placement, nullptr);
		EXPECT_EQ(Placement->GetOrigin(), FVector(-1, 2, 3));
	}
	// Docking entries alone create no disassembly actor; only processes do.
	EXPECT_EQ(ActorsOf<AQuarelActionDisassemblyComponent>(World).Num(), 0);
}
}
