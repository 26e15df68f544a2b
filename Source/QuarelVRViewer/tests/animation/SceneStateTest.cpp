/*
 * Writes a small scene with an initial state and nine further states to a file, opens it in a
 * viewer level, applies the states and checks what each changes: transforms, materials,
 * visibility, camera and overlap events. Applying a state first resets the subtrees below its
 * roots to the initial state, then sets its own keys; most tests probe that order or its limits.
 * The states are found by index, so the order in which they are written must match EState. Many
 * tests first move the transforms away with Scatter, so that a reset can be told from a transform
 * nobody touched. File positions appear in the level with X negated and multiplied by 100.
 */
#include "Components/SphereComponent.h"
#include "GameFramework/Pawn.h"
#include "Quarel3DObjectNode.h"
#include "QuarelAnimationManager.h"
#include "QuarelBasicMaterial.h"
#include "QuarelData.h"
#include "QuarelMaterial.h"
#include "QuarelMeshComponent.h"
#include "QuarelSceneState.h"
#include "QuarelTransform.h"
#include "SceneBuilder.h"
#include "SceneFixture.h"
#include "ViewerLevelFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qsw = quarel_scene_writer;

namespace
{
// A trigger that counts what begins and ends overlapping it.
class AStateTestTrigger : public AActor
{
	GENERATED_BODY(AStateTestTrigger, AActor)

public:
	// Counts whichever actor comes, without looking at it, so a test must place the trigger where
	// only the expected part passes.
	void NotifyActorBeginOverlap(AActor*) override { ++Begins; }
	void NotifyActorEndOverlap(AActor*) override { ++Ends; }
	int32 Begins = 0;
	int32 Ends = 0;
};
DEFINE_UCLASS(AStateTestTrigger)

// The scene: a group "grp" holding meshes "a" and "b", a mesh "other" and a
// lamp beside it; an initial state and one state per case below.
enum EState
{
	// The values index the level's list of states: the initial state comes first, then the others
	// in the order WriteStatesScene adds them. A new state has to go to the same place in both.
	Initial = 0,
	GroupMoves,
	OnlyTheGroup,
	Camera,
	HideGroup,
	ShowOutside,
	AllOff,
	NoRootsNoneShown,
	Nowhere,
	OtherMoves,
	// Not a state but their number; SetUp compares it with what the level has loaded.
	StateCount
};

// Names the timeline and its state alike and lists the roots. The apply flags are left to the
// caller, which sets them through the returned pointer; the message stays owned by the document.
QuarelProtoBuf::SceneState* AddState(QuarelProtoBuf::KeyFrameManager* Timeline, const char* Guid, std::initializer_list<const char*> Roots)
{
	Timeline->set_name(Guid);
	QuarelProtoBuf::SceneState* State = Timeline->mutable_scenestate();
	State->set_guid(Guid);
	for (const char* Root : Roots) State->add_consideredroots(Root);
	return State;
}

void AddMaterialKey(QuarelProtoBuf::KeyFrameManager& Timeline, const char* Material)
{
	// Choosing the metal message makes the key a metal one, while the scene's materials are
	// written as general. Applying such a key therefore changes the type of the shared material,
	// not only its parameters.
	qsw::addKey(Timeline, Material, 0)->mutable_material()->mutable_basicmaterialatcurrentframe()->mutable_metal()->set_alpha(1);
}

// Builds the whole document and writes it to a file. Returns the path, or an empty string when
// writing fails, which SetUp turns into a failed test.
std::string WriteStatesScene()
{
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	Graph->set_navigationmode(1);
	const qsw::MeshTables Cube = qsw::addMeshTables(*Graph, "cube", qsw::boxMesh(1.0, 1.0, 1.0));
	for (const char* Material : {"mat-a", "mat-b", "mat-other"}) qsw::addGeneralMaterial(*Graph, Material, Material, 1, 1, 1);
	qsw::addPointLight(*Graph, "lamp", 100.0);
	const char* Transforms[] = {"t-grp", "t-a", "t-b", "t-other", "t-lamp"};
	// Each transform stands one unit further along X than the one before: the group at 0, "a" at
	// 1, "b" at 2, "other" at 3 and the lamp at 4. In the level that puts "a" at X = -100 and
	// "other" at X = -300.
	for (int I = 0; I < 5; ++I) qsw::addTransform(*Graph, Transforms[I], qsw::translation(I, 0, 0));
	qsw::addGroupNode(*Graph, "grp", "Group", "", "t-grp");
	qsw::addMeshNode(*Graph, "a", "A", "grp", "t-a", Cube, "mat-a");
	qsw::addMeshNode(*Graph, "b", "B", "grp", "t-b", Cube, "mat-b");
	qsw::addMeshNode(*Graph, "other", "Other", "", "t-other", Cube, "mat-other");
	qsw::addLightNode(*Graph, "lamp-node", "Lamp", "", "t-lamp", "lamp");

	QuarelProtoBuf::SceneStatesContainer* States = qsw::addAnimation(Doc)->mutable_thescenestatescontainer();
	QuarelProtoBuf::KeyFrameManager* Start = States->mutable_initialscenestate();
	// Only the group is a root, yet keys for "t-other" are recorded too: the initial state has to
	// keep and apply them all the same.
	QuarelProtoBuf::SceneState* StartState = AddState(Start, "start", {"grp"});
	StartState->set_applytransforms(true);
	StartState->set_applymaterials(true);
	StartState->set_applyhiddenattributes(true);
	// Stops before the fifth transform, so the initial state holds no key for the lamp's.
	for (int I = 0; I < 4; ++I) qsw::addTransformKey(*Start, Transforms[I], 0, qsw::translation(I, 0, 0));
	AddMaterialKey(*Start, "mat-a");

	QuarelProtoBuf::KeyFrameManager* Moves = States->add_scenestates();
	// Mixes keys below the root with keys outside it. "t-other", "mat-other" and "lamp" belong to
	// no node below the group, so they must be left out when the state is applied.
	QuarelProtoBuf::SceneState* MovesState = AddState(Moves, "group-moves", {"grp"});
	MovesState->set_applytransforms(true);
	MovesState->set_applymaterials(true);
	qsw::addTransformKey(*Moves, "t-grp", 0, qsw::translation(0, 3, 0));
	// Written in capitals although the scene's transform is "t-a": ids have to match whatever
	// their letter case.
	qsw::addTransformKey(*Moves, "T-A", 0, qsw::translation(1, 3, 0));
	qsw::addTransformKey(*Moves, "t-other", 0, qsw::translation(9, 9, 9));
	AddMaterialKey(*Moves, "mat-b");
	AddMaterialKey(*Moves, "mat-other");
	qsw::addKey(*Moves, "lamp", 0)->mutable_light()->mutable_basiclightatcurrentframe()->mutable_pointlight();

	QuarelProtoBuf::KeyFrameManager* Only = States->add_scenestates();
	// Has no keys for "t-a" and "t-b", so where the children end up shows what the reset to the
	// initial state did.
	AddState(Only, "only-the-group", {"grp"})->set_applytransforms(true);
	qsw::addTransformKey(*Only, "t-grp", 0, qsw::translation(0, 7, 0));

	QuarelProtoBuf::KeyFrameManager* CameraTimeline = States->add_scenestates();
	// Without roots nothing is filtered from this state, but it doesn't apply transforms either,
	// so its key for "t-other" must never move the mesh.
	QuarelProtoBuf::SceneState* CameraState = AddState(CameraTimeline, "camera", {});
	CameraState->set_applycamera(true);
	qsw::setVertex(CameraState->mutable_camera()->mutable_cameraposanddir()->mutable_center(), 1, 2, 3);
	qsw::setVertex(CameraState->mutable_camera()->mutable_cameraposanddir()->mutable_direction(), 0, 1, 0);
	qsw::addTransformKey(*CameraTimeline, "t-other", 0, qsw::translation(9, 9, 9));

	// No node is listed as shown, so the root itself counts as hidden.
	AddState(States->add_scenestates(), "hide-group", {"grp"})->set_applyhiddenattributes(true);
	// The group is the root but isn't listed, so it gets hidden. "a" is listed below it, in the
	// other letter case, and "other" is listed although it lies outside the root.
	QuarelProtoBuf::SceneState* Outside = AddState(States->add_scenestates(), "show-outside", {"grp"});
	Outside->set_applyhiddenattributes(true);
	Outside->add_idsofnodesshownatcreationtime("A");
	Outside->add_idsofnodesshownatcreationtime("other");
	// Has a root but no apply flag; the state after it has the visibility flag but neither roots
	// nor shown nodes. Neither may change anything.
	AddState(States->add_scenestates(), "all-off", {"grp"});
	AddState(States->add_scenestates(), "no-roots-none-shown", {})->set_applyhiddenattributes(true);
	QuarelProtoBuf::KeyFrameManager* NowhereTimeline = States->add_scenestates();
	// The root names no node of the scene. That must leave the state with no ids, unlike an empty
	// list of roots, which leaves all of them.
	AddState(NowhereTimeline, "nowhere", {"nowhere"})->set_applytransforms(true);
	qsw::addTransformKey(*NowhereTimeline, "t-other", 0, qsw::translation(9, 9, 9));
	AddMaterialKey(*NowhereTimeline, "mat-other");
	QuarelProtoBuf::KeyFrameManager* OtherTimeline = States->add_scenestates();
	AddState(OtherTimeline, "other-moves", {"other"})->set_applytransforms(true);
	qsw::addTransformKey(*OtherTimeline, "t-other", 0, qsw::translation(3, 5, 0));

	// One file per test: tests of this program may run at once.
	const std::string Path =
		ViewerFrameScenes::TempFolder() + "animation_scene_states_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vrzel";
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}
}

// Opens the scene anew for each test and gives short access to its states, shared objects and
// nodes by guid. The helpers don't test for an unknown guid, so they may be called only with those
// that WriteStatesScene writes.
class SceneStateTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		const std::string Scene = WriteStatesScene();
		ASSERT_FALSE(Scene.empty());
		OpenLevel(FString(TEXT("scene=")) + Scene.c_str());
		// Catches an EState that has fallen out of step in number before a test indexes the list;
		// a mere swap of two states would pass.
		ASSERT_EQ(GameState()->scenestates.Num(), StateCount);
		// Drops whatever opening the level has recorded, so that tests counting camera fades start
		// from none.
		FEngineRecord::Get().Reset();
	}

	AQuarelSceneState* State(EState Index) const { return GameState()->scenestates[Index]; }
	UQuarelData* Data() const { return GameState()->GetQuarelData(); }

	TSharedPtr<FQuarelTransform> Transform(const TCHAR* Guid) const
	{
		// The static cast checks nothing: Guid has to name a transform, as it has to name a
		// material in the function below.
		return StaticCastSharedPtr<FQuarelTransform>(Data()->GetQuarelEntity(Guid)->GetQuarelObject());
	}
	TSharedPtr<FQuarelMaterial> Material(const TCHAR* Guid) const
	{
		return StaticCastSharedPtr<FQuarelMaterial>(Data()->GetQuarelEntity(Guid)->GetQuarelObject());
	}
	// Gives null for an entity whose object is no transform node, since Cast checks the class.
	AQuarelTransformNode* Node(const TCHAR* Guid) const { return Cast<AQuarelTransformNode>(Data()->GetQuarelEntity(Guid)->GetUObject()); }
	// FindChecked stops the program when the state has no track for Guid, so ask only for ids the
	// state has keys for.
	static FMatrix FirstKey(const AQuarelSceneState* Of, const TCHAR* Guid) { return Of->transformKeys.FindChecked(Guid)[0].Matrix; }
	static UQuarelBasicMaterial* FirstMaterialKey(const AQuarelSceneState* Of, const TCHAR* Guid)
	{
		return Of->materialKeys.FindChecked(Guid)[0].Material;
	}
	// The shared material shows the key's type, parent and parameters.
	bool ShowsLookOf(const TCHAR* Guid, UQuarelBasicMaterial* Key) const
	{
		// Compares looks, not instances: applying a key shows an instance other than the key, so
		// pointers would differ even when all is right.
		UQuarelBasicMaterial* Shown = Material(Guid)->GetBasicMaterial();
		if (!Shown || Shown->GetMaterialType() != Key->GetMaterialType() || Shown->Parent != Key->Parent) return false;
		// With equal counts, finding each of the key's values below also rules out leftover
		// parameters on the shown material.
		if (Shown->ScalarParameterValues.Num() != Key->ScalarParameterValues.Num()) return false;
		for (const FScalarParameterValue& Value : Key->ScalarParameterValues)
		{
			float ShownValue = 0.0f;
			// Compared exactly, so this fits looks that were copied from a key, not blended ones.
			if (!Shown->GetScalarParameterValue(Value.ParameterName, ShownValue) || ShownValue != Value.ParameterValue) return false;
		}
		return true;
	}

	// The reader adds tracks in its map's order: compared as sorted lists.
	static std::vector<std::string> Ids(const TSet<FString>& Set)
	{
		// Sorting goes by byte, so capitals come first: "T-A" stands before "t-grp" in the
		// expected lists.
		std::vector<std::string> Out;
		for (const FString& Guid : Set) Out.push_back(TCHAR_TO_UTF8(*Guid));
		std::sort(Out.begin(), Out.end());
		return Out;
	}
	// Spawns an actor with a small sphere that overlaps everything as its root. The sphere gets
	// its size and collision profile before it is registered, so it never takes part in the world
	// with other settings, and it is moved to its place last.
	template <typename TriggerType = AStateTestTrigger>
	TriggerType* AddTrigger(const FVector& Location)
	{
		TriggerType* Trigger = World()->SpawnActor<TriggerType>();
		USphereComponent* Sphere = NewObject<USphereComponent>(Trigger);
		Trigger->SetRootComponent(Sphere);
		Sphere->SetSphereRadius(5.0f, false);
		Sphere->SetCollisionProfileName(TEXT("OverlapAll"));
		Sphere->RegisterComponent();
		Sphere->SetWorldLocation(Location);
		return Trigger;
	}
	// Where the parts of the scene stand, component by component.
	std::vector<FTransform> Placements() const
	{
		// The order is fixed, node by node with the root before its descendants, so two lists
		// taken from the same scene can be compared index by index.
		std::vector<FTransform> Out;
		for (const TCHAR* Guid : {TEXT("grp"), TEXT("a"), TEXT("b"), TEXT("other")})
		{
			USceneComponent* Root = Node(Guid)->GetRootComponent();
			TArray<USceneComponent*> Below;
			Root->GetChildrenComponents(true, Below);
			Below.Insert(Root, 0);
			for (const USceneComponent* Component : Below) Out.push_back(Component->GetComponentTransform());
		}
		return Out;
	}
	// Moves every transform away from its recorded place.
	void Scatter()
	{
		// No key in any state puts a transform here, so one that is still at this place after a
		// switch was left alone by it.
		for (const TCHAR* Guid : {TEXT("t-grp"), TEXT("t-a"), TEXT("t-b"), TEXT("t-other")})
		{
			Transform(Guid)->SetTransform(FTranslationMatrix(FVector(-50.0f, -50.0f, -50.0f)), true);
		}
	}
};

// Opening the level alone filters the id sets; no state is applied here. The group-moves state
// loses "t-other", "mat-other" and the lamp, because no node below the group uses them, and keeps
// its own spelling "T-A".
TEST_F(SceneStateTest, PlayStartKeepsOnlyWhatTheConsideredSubtreesUse)
{
	const struct
	{
		EState Index;
		std::vector<std::string> Transforms;
		std::vector<std::string> Materials;
		int32 Lights;
	} Cases[] = {
		// The initial state keeps everything, roots or not.
		{Initial, {"t-a", "t-b", "t-grp", "t-other"}, {"mat-a"}, 0},
		// The group's and its children's transforms and materials, whatever the letter case.
		{GroupMoves, {"T-A", "t-grp"}, {"mat-b"}, 0},
		// Without roots the state keeps every key.
		{Camera, {"t-other"}, {}, 0},
		// Roots that resolve to nothing leave nothing.
		{Nowhere, {}, {}, 0},
	};
	for (const auto& Case : Cases)
	{
		const AQuarelSceneState* Of = State(Case.Index);
		EXPECT_EQ(Ids(Of->transformIds), Case.Transforms) << Of->timelineName;
		EXPECT_EQ(Ids(Of->materialIds), Case.Materials) << Of->timelineName;
		EXPECT_EQ(Of->lightIds.Num(), Case.Lights) << Of->timelineName;
	}
	// The keys stay; only the id sets are filtered.
	EXPECT_TRUE(State(GroupMoves)->transformKeys.Contains(TEXT("t-other")));
	EXPECT_EQ(State(GroupMoves)->visibilityIds.Num(), 0);
}

TEST_F(SceneStateTest, ConstructMirrorsTheCameraAndScalesItBy100)
{
	// The file's centre (1, 2, 3) becomes (-100, 200, 300): X changes its sign and all three are
	// multiplied by 100.
	EXPECT_TRUE(State(Camera)->cameraPosition.Equals(FVector(-100.0f, 200.0f, 300.0f), 1.0e-3f));
}

TEST_F(SceneStateTest, CameraJumpsThePawnAndFadesInFromBlack)
{
	// A state that doesn't apply its camera must not fade either.
	State(AllOff)->Apply();
	EXPECT_EQ(FEngineRecord::Get().CameraFades.Num(), 0);

	State(Camera)->Apply();
	EXPECT_TRUE(Controller()->GetPawn()->GetActorLocation().Equals(State(Camera)->cameraPosition, 1.0e-2f));
	ASSERT_EQ(FEngineRecord::Get().CameraFades.Num(), 1);
	const FRecordedCameraFade& Fade = FEngineRecord::Get().CameraFades[0];
	// The fade runs from fully black to clear in 0.2 seconds, so the jump is hidden at its start
	// and the view is free at its end.
	EXPECT_EQ(Fade.FromAlpha, 1.0f);
	EXPECT_EQ(Fade.ToAlpha, 0.0f);
	EXPECT_FLOAT_EQ(Fade.Duration, 0.2f);
	EXPECT_TRUE(Fade.Color.Equals(FLinearColor::Black));
	EXPECT_FALSE(Fade.bShouldFadeAudio);
	EXPECT_FALSE(Fade.bHoldWhenFinished);
}

TEST_F(SceneStateTest, ApplyResetsTheGovernedSubtreeToTheInitialStateFirst)
{
	Scatter();
	// The scattered place, taken before the switch: "t-other" has a key in the initial state, but
	// lies outside the root and must not be reset to it.
	const FMatrix OtherBefore = Transform(TEXT("t-other"))->ToMatrix();
	State(OnlyTheGroup)->Apply();
	// The group has a key in both states. The state's own must win, which holds only if it is set
	// after the reset.
	EXPECT_TRUE(Transform(TEXT("t-grp"))->ToMatrix().Equals(FirstKey(State(OnlyTheGroup), TEXT("t-grp")), 1.0e-4f));
	for (const TCHAR* Child : {TEXT("t-a"), TEXT("t-b")})
	{
		EXPECT_TRUE(Transform(Child)->ToMatrix().Equals(FirstKey(State(Initial), Child), 1.0e-4f)) << Child;
	}
	EXPECT_TRUE(Transform(TEXT("t-other"))->ToMatrix().Equals(OtherBefore, 1.0e-4f));

	// Materials: reset inside the subtree, then the state's own.
	State(GroupMoves)->Apply();
	// The state has no key for "mat-a", so its look can come only from the reset, while "mat-b"
	// has a key only in this state.
	EXPECT_TRUE(ShowsLookOf(TEXT("mat-a"), FirstMaterialKey(State(Initial), TEXT("mat-a"))));
	EXPECT_TRUE(ShowsLookOf(TEXT("mat-b"), FirstMaterialKey(State(GroupMoves), TEXT("mat-b"))));
	// The state does hold a metal key for this material, but no node below the group uses it, so
	// the general look must remain.
	EXPECT_FALSE(ShowsLookOf(TEXT("mat-other"), FirstMaterialKey(State(GroupMoves), TEXT("mat-other"))));
	EXPECT_TRUE(Transform(TEXT("t-a"))->ToMatrix().Equals(FirstKey(State(GroupMoves), TEXT("T-A")), 1.0e-4f));
}

// A state may take its parts through the initial placement or straight to their end. Both ways
// must end the same, and when something could notice the difference, the parts have to pass
// through.
TEST_F(SceneStateTest, APassThroughTheInitialPlacementEndsWhereItWouldAndIsSeenByOverlaps)
{
	State(Initial)->Apply();
	const FVector InitialPlaceOfA = Node(TEXT("a"))->GetRootComponent()->GetComponentLocation();

	// A trigger far away: it answers overlaps, so the state passes through the initial placement.
	AStateTestTrigger* Far = AddTrigger(FVector(1.0e5f, 0.0f, 0.0f));
	Scatter();
	State(OnlyTheGroup)->Apply();
	const std::vector<FTransform> Passing = Placements();
	// Without anything that answers overlaps, the same end.
	Far->Destroy();
	// Destroying the trigger isn't enough, since any primitive that answers overlaps would bring
	// back the longer way. All are set to block, and the assertion below makes sure none is left.
	for (UPrimitiveComponent* Primitive : World()->GetScenePrimitives())
	{
		if (Primitive && Primitive->AnswersOverlap()) Primitive->SetCollisionResponseToAllChannels(ECR_Block);
	}
	ASSERT_FALSE(World()->AnyPrimitiveAnswersOverlap());
	Scatter();
	State(OnlyTheGroup)->Apply();
	const std::vector<FTransform> Direct = Placements();
	ASSERT_EQ(Passing.size(), Direct.size());
	for (size_t I = 0; I < Passing.size(); ++I)
	{
		// Compared exactly and not within a tolerance: the direct way has to give the very same
		// numbers.
		EXPECT_EQ(Passing[I].GetTranslation(), Direct[I].GetTranslation()) << I;
		EXPECT_EQ(Passing[I].GetRotation(), Direct[I].GetRotation()) << I;
		EXPECT_EQ(Passing[I].GetScale3D(), Direct[I].GetScale3D()) << I;
	}

	// A trigger where the initial state puts "a" sees it come and go.
	AStateTestTrigger* AtStart = AddTrigger(InitialPlaceOfA);
	// Takes "a" off the trigger, so that the switch has to bring it back. The reset then begins
	// one overlap, and the group's move to Y = 700 ends it.
	Scatter();
	State(OnlyTheGroup)->Apply();
	EXPECT_EQ(AtStart->Begins, 1);
	EXPECT_EQ(AtStart->Ends, 1);
}

TEST_F(SceneStateTest, StatesWithoutWorkChangeNothing)
{
	// Scattering and hiding "b" put the scene in a state that a stray reset or visibility pass
	// would visibly undo.
	Scatter();
	Node(TEXT("b"))->SetVisible(false);
	const FMatrix Before = Transform(TEXT("t-a"))->ToMatrix();
	for (EState Index : {AllOff, NoRootsNoneShown})
	{
		State(Index)->Apply();
		EXPECT_TRUE(Transform(TEXT("t-a"))->ToMatrix().Equals(Before, 1.0e-6f));
		EXPECT_FALSE(Node(TEXT("b"))->IsVisible());
		EXPECT_TRUE(Node(TEXT("a"))->IsVisible());
	}
}

TEST_F(SceneStateTest, InitialStateAppliesEverythingItRecordedButNoVisibility)
{
	Scatter();
	// The initial state carries the visibility flag, so this mesh staying hidden shows that
	// applying it ignores the flag.
	Node(TEXT("other"))->SetVisible(false);
	State(Initial)->Apply();
	for (const TCHAR* Guid : {TEXT("t-grp"), TEXT("t-a"), TEXT("t-b"), TEXT("t-other")})
	{
		EXPECT_TRUE(Transform(Guid)->ToMatrix().Equals(FirstKey(State(Initial), Guid), 1.0e-4f)) << Guid;
	}
	EXPECT_FALSE(Node(TEXT("other"))->IsVisible());
}

TEST_F(SceneStateTest, HidingARootHidesItsSubtreeAndShownNodesAppearEvenOutsideIt)
{
	State(HideGroup)->Apply();
	EXPECT_FALSE(Node(TEXT("grp"))->IsVisible());
	// Visited after their hidden root: their own flags are kept.
	EXPECT_FALSE(Node(TEXT("a"))->IsVisible());
	// Showing the group alone brings both children back, so hiding it had left their own flags
	// set.
	Node(TEXT("grp"))->SetVisible(true);
	EXPECT_TRUE(Node(TEXT("a"))->IsVisible());
	EXPECT_TRUE(Node(TEXT("b"))->IsVisible());

	// Hidden by hand first, so only the state's list can make it visible again, although it isn't
	// below the state's root.
	Node(TEXT("other"))->SetVisible(false);
	State(ShowOutside)->Apply();
	EXPECT_TRUE(Node(TEXT("other"))->IsVisible());
	// Listed below a hidden ancestor: flagged visible, still not seen.
	EXPECT_FALSE(Node(TEXT("a"))->IsVisible());
	Node(TEXT("grp"))->SetVisible(true);
	EXPECT_TRUE(Node(TEXT("a"))->IsVisible());
	EXPECT_TRUE(Node(TEXT("b"))->IsVisible());
}

TEST_F(SceneStateTest, WithoutAnInitialStateTheResetIsSkippedAndTheRestApplies)
{
	// Both states are fetched before the list is emptied, because State would then index an empty
	// array.
	AQuarelSceneState* Start = State(Initial);
	AQuarelSceneState* Only = State(OnlyTheGroup);
	// Two ways to have no initial state: an empty list, and a list whose first entry is null.
	for (const bool bNullFirst : {false, true})
	{
		Scatter();
		GameState()->scenestates.Empty();
		if (bNullFirst) GameState()->scenestates.Add(nullptr);
		Only->Apply();
		EXPECT_TRUE(Transform(TEXT("t-grp"))->ToMatrix().Equals(FirstKey(Only, TEXT("t-grp")), 1.0e-4f)) << bNullFirst;
		// The scattered "t-a" stays where it is, since the state has no key for it and nothing to
		// reset it to.
		EXPECT_FALSE(Transform(TEXT("t-a"))->ToMatrix().Equals(FirstKey(Start, TEXT("t-a")), 1.0e-4f)) << bNullFirst;
	}
}

TEST_F(SceneStateTest, ATimelineBlendingAnAppliedMaterialLeavesTheRecordedLookIntact)
{
	AQuarelSceneState* Moves = State(GroupMoves);
	UQuarelBasicMaterial* Key = FirstMaterialKey(Moves, TEXT("mat-b"));
	// A copy of the values, not a pointer to the key, so a later write into the key would show as
	// a difference.
	const TArray<FScalarParameterValue> Recorded = Key->ScalarParameterValues;
	Moves->Apply();
	// The state has to show an instance other than its key. If it showed the key itself, the blend
	// below would write into the recorded look.
	ASSERT_NE(Material(TEXT("mat-b"))->GetBasicMaterial(), Key);

	// A timeline blends the shown instance in place towards another look.
	UQuarelBasicMaterial* Rough = UQuarelBasicMaterial::Create(Key->GetMaterialType(), Key->Parent, GameState());
	// Differs from the key only in its roughness. Type and parent stay the same, so the timeline
	// can write into the shown instance and has no need to replace it.
	Rough->CopyBasicMaterial(Key);
	Rough->SetScalarParameterValue(TEXT("Roughness"), 0.9f);
	AQuarelAnimationManager* Timeline = World()->SpawnActor<AQuarelAnimationManager>();
	Timeline->gameState = GameState();
	Timeline->AddKeyFrame(TEXT("mat-b"), 0, Rough);
	Timeline->seek(0.0f);
	EXPECT_FALSE(ShowsLookOf(TEXT("mat-b"), Key));

	ASSERT_EQ(Key->ScalarParameterValues.Num(), Recorded.Num());
	for (int32 Index = 0; Index < Recorded.Num(); ++Index)
	{
		EXPECT_EQ(Key->ScalarParameterValues[Index].ParameterValue, Recorded[Index].ParameterValue);
	}
	// Applying the state again must bring back the recorded look over the blended one.
	Moves->Apply();
	EXPECT_TRUE(ShowsLookOf(TEXT("mat-b"), Key));
}

// Replaced instances must not pile up. The state's metal key and the timeline's general keys take
// turns on one shared material, so each switch needs an instance of the other type and has to end
// the one before.
TEST_F(SceneStateTest, InstancesReplacedByAnotherKindOfMaterialEndWithTheSwitch)
{
	// mat-a comes general from the file; the initial state's key is metal.
	AQuarelSceneState* Start = State(Initial);
	UQuarelBasicMaterial* MetalKey = FirstMaterialKey(Start, TEXT("mat-a"));
	UQuarelBasicMaterial* GeneralKey = UQuarelBasicMaterial::Create(
		UQuarelBasicMaterial::EQuarelMaterialType::MT_General, Material(TEXT("mat-a"))->GetBasicMaterial()->Parent, GameState());
	AQuarelAnimationManager* Timeline = World()->SpawnActor<AQuarelAnimationManager>();
	Timeline->gameState = GameState();
	// The same key at both frames, so seeking to frame 5 lies between two keys and blends, yet
	// gives one fixed look.
	Timeline->AddKeyFrame(TEXT("mat-a"), 0, GeneralKey);
	Timeline->AddKeyFrame(TEXT("mat-a"), 10, GeneralKey);
	auto* Mesh = Cast<AQuarel3DObjectNode>(Node(TEXT("a")));
	ASSERT_NE(Mesh, nullptr);

	// Each switch of kind, by the state or by the timeline, makes an instance.
	TArray<TWeakObjectPtr<UQuarelBasicMaterial>> Shown = {Material(TEXT("mat-a"))->GetBasicMaterial()};
	for (int32 Switch = 0; Switch < 50; ++Switch)
	{
		if (Switch % 2 == 0)
			Start->Apply();
		else
			Timeline->seek(5.0f);
		UQuarelBasicMaterial* Now = Material(TEXT("mat-a"))->GetBasicMaterial();
		ASSERT_NE(Now, Shown.Last().Get()) << Switch;
		// Checked before any garbage collection: the replaced instance has to be ended by the
		// switch itself.
		EXPECT_FALSE(Shown.Last().IsValid()) << "the instance it replaced ends at once, switch " << Switch;
		// The mesh must follow to the new instance at once, or it would go on pointing at one that
		// has ended.
		EXPECT_EQ(Mesh->GetMeshComponent()->GetMaterial(0), Now);
		Shown.Add(Now);
	}
	CollectGarbage();
	// Of the 51 entries, the first instance and one for each switch, only the last may still be
	// valid.
	EXPECT_EQ(Shown.FilterByPredicate([](const TWeakObjectPtr<UQuarelBasicMaterial>& Each) { return Each.IsValid(); }).Num(), 1);
	EXPECT_TRUE(IsValid(MetalKey) && IsValid(GeneralKey)) << "keys are never the shown instance, so they stay";
	// One more frame has to run with the replaced instances collected.
	Tick();
}

// A trigger that logs which part begins or ends overlapping it, in order.
class AStateLogTrigger : public AActor
{
	GENERATED_BODY(AStateLogTrigger, AActor)

public:
	// Writes entries such as "startA+a" for a begin and "startA-a" for an end. NameOf and Log must
	// be set before the trigger can overlap anything, since both are used without a check. The log
	// belongs to the test and has to outlive the trigger.
	void NotifyActorBeginOverlap(AActor* Other) override { Log->push_back(Name + "+" + NameOf(Other)); }
	void NotifyActorEndOverlap(AActor* Other) override { Log->push_back(Name + "-" + NameOf(Other)); }
	std::function<std::string(AActor*)> NameOf;
	std::vector<std::string>* Log = nullptr;
	std::string Name;
};
DEFINE_UCLASS(AStateLogTrigger)

TEST_F(SceneStateTest, ASwitchSequenceWithTriggersGivesTheSameEventsAndPlacements)
{
	std::vector<std::string> Log;
	const auto NameOf = [this](AActor* Other) -> std::string {
		for (const TCHAR* Guid : {TEXT("grp"), TEXT("a"), TEXT("b"), TEXT("other")})
		{
			if (Node(Guid) == Other) return TCHAR_TO_UTF8(Guid);
		}
		// Any other actor shows up as a question mark, which no expected row contains, so an
		// unexpected overlap fails the comparison.
		return "?";
	};
	// The places are taken from the nodes themselves by applying the two states once. Returning to
	// the initial state afterwards gives both rounds below the same start, as the last switch of a
	// round ends there too.
	State(Initial)->Apply();
	const FVector StartOfA = Node(TEXT("a"))->GetRootComponent()->GetComponentLocation();
	const FVector StartOfB = Node(TEXT("b"))->GetRootComponent()->GetComponentLocation();
	State(GroupMoves)->Apply();
	const FVector MovedA = Node(TEXT("a"))->GetRootComponent()->GetComponentLocation();
	const FVector StartOfOther = Node(TEXT("other"))->GetRootComponent()->GetComponentLocation();
	State(Initial)->Apply();
	// Far away (only there to answer overlaps), where the initial state puts
	// "a", "b" and "other", and where the moving state puts "a".
	const std::pair<const char*, FVector> Places[] = {
		{"far", FVector(1.0e5f, 0.0f, 0.0f)}, {"startA", StartOfA}, {"startB", StartOfB}, {"movedA", MovedA}, {"startOther", StartOfOther}};
	// The far trigger alone: nothing sees the parts pass, so a switch may move them straight to their place.
	for (const bool bOnlyFar : {false, true})
	{
		TArray<AActor*> Triggers;
		for (const auto& [Name, Where] : Places)
		{
			if (bOnlyFar && std::string(Name) != "far") continue;
			AStateLogTrigger* Trigger = World()->SpawnActor<AStateLogTrigger>();
			// Set before the sphere is registered, because from then on it may report overlaps.
			Trigger->Name = Name;
			Trigger->Log = &Log;
			Trigger->NameOf = NameOf;
			USphereComponent* Sphere = NewObject<USphereComponent>(Trigger);
			Trigger->SetRootComponent(Sphere);
			Sphere->SetSphereRadius(5.0f, false);
			Sphere->SetCollisionProfileName(TEXT("OverlapAll"));
			Sphere->RegisterComponent();
			Sphere->SetWorldLocation(Where);
			Triggers.Add(Trigger);
		}
		// The triggers were placed right on the parts, so the overlaps that began with that aren't
		// part of any switch.
		Log.clear();

		// Each row starts from where the row before left the scene, so inserting or moving one
		// changes the events expected after it. The mesh "other", for one, stays at Y = 500
		// through every switch of the group, until the initial state brings it back.
		const struct
		{
			EState Index;
			// The reset's events come first, then those of the state's own keys. From the moved
			// group to only-the-group, the reset gives "movedA-a startA+a startB+b", and the
			// group's move to Y = 700 then gives "startA-a startB-b". When the parts already stand
			// at the initial placement, the reset gives no events.
			const char* Events;
			// Places in the level. In the group-moves state, "a" has 300 from the group and 300
			// from its own key, so Y = 600, while "b" has only the group's 300.
			FVector Grp, A, B, Other;
		} Switches[] = {
			{Initial, "", {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}, {-300.0f, 0.0f, 0.0f}},
			{GroupMoves, "startA-a movedA+a startB-b", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f}, {-300.0f, 0.0f, 0.0f}},
			{OnlyTheGroup, "movedA-a startA+a startB+b startA-a startB-b", {0.0f, 700.0f, 0.0f}, {-100.0f, 700.0f, 0.0f}, {-200.0f, 700.0f, 0.0f},
				{-300.0f, 0.0f, 0.0f}},
			{OtherMoves, "startOther-other", {0.0f, 700.0f, 0.0f}, {-100.0f, 700.0f, 0.0f}, {-200.0f, 700.0f, 0.0f}, {-300.0f, 500.0f, 0.0f}},
			{GroupMoves, "startA+a startB+b startA-a movedA+a startB-b", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{OtherMoves, "startOther+other startOther-other", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{Initial, "movedA-a startA+a startB+b startOther+other", {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f},
				{-300.0f, 0.0f, 0.0f}},
			{Camera, "fade", {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}, {-300.0f, 0.0f, 0.0f}},
			{OtherMoves, "startOther-other", {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}, {-300.0f, 500.0f, 0.0f}},
			{Camera, "fade", {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}, {-300.0f, 500.0f, 0.0f}},
			{GroupMoves, "startA-a movedA+a startB-b", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{AllOff, "", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f}, {-300.0f, 500.0f, 0.0f}},
			{Nowhere, "", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f}, {-300.0f, 500.0f, 0.0f}},
			{OnlyTheGroup, "movedA-a startA+a startB+b startA-a startB-b", {0.0f, 700.0f, 0.0f}, {-100.0f, 700.0f, 0.0f}, {-200.0f, 700.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{OtherMoves, "startOther+other startOther-other", {0.0f, 700.0f, 0.0f}, {-100.0f, 700.0f, 0.0f}, {-200.0f, 700.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{OtherMoves, "startOther+other startOther-other", {0.0f, 700.0f, 0.0f}, {-100.0f, 700.0f, 0.0f}, {-200.0f, 700.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{GroupMoves, "startA+a startB+b startA-a movedA+a startB-b", {0.0f, 300.0f, 0.0f}, {-100.0f, 600.0f, 0.0f}, {-200.0f, 300.0f, 0.0f},
				{-300.0f, 500.0f, 0.0f}},
			{Initial, "movedA-a startA+a startB+b startOther+other", {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f},
				{-300.0f, 0.0f, 0.0f}},
		};
		int32 Step = 0;
		for (const auto& Switch : Switches)
		{
			Log.clear();
			// Fades aren't logged by the triggers, so a rise in their number is added behind the
			// overlap events. Its place in the text says nothing about when the fade began.
			const int32 FadesBefore = FEngineRecord::Get().CameraFades.Num();
			State(Switch.Index)->Apply();
			std::string Events;
			for (const std::string& Event : Log) Events += (Events.empty() ? "" : " ") + Event;
			if (FEngineRecord::Get().CameraFades.Num() != FadesBefore) Events += (Events.empty() ? "" : " ") + std::string("fade");
			const FVector Now[] = {Node(TEXT("grp"))->GetRootComponent()->GetComponentLocation(),
				Node(TEXT("a"))->GetRootComponent()->GetComponentLocation(), Node(TEXT("b"))->GetRootComponent()->GetComponentLocation(),
				Node(TEXT("other"))->GetRootComponent()->GetComponentLocation()};
			// The far trigger never meets a part, so in that round only the fade is left of the
			// expected events; the places must still be the same.
			const std::string Expected = bOnlyFar ? (std::string(Switch.Events).find("fade") != std::string::npos ? "fade" : "") : Switch.Events;
			EXPECT_EQ(Events, Expected) << "switch " << Step << (bOnlyFar ? ", far trigger only" : "");
			const FVector Places[] = {Switch.Grp, Switch.A, Switch.B, Switch.Other};
			for (int32 Part = 0; Part < 4; ++Part) EXPECT_TRUE(Now[Part].Equals(Places[Part], 1.0e-2f)) << "switch " << Step << " part " << Part;
			++Step;
		}
		// Without this the first round's triggers would still log in the second, where only the
		// far one may be present.
		for (AActor* Trigger : Triggers) Trigger->Destroy();
	}
}

// A state must not act on what it found at an earlier switch. One state is applied again and again
// while a parent, a key, a binding and a node change in between.
TEST_F(SceneStateTest, ASwitchFollowsWhatChangedInTheNodesAndKeysSinceTheLastOne)
{
	AQuarelSceneState* Only = State(OnlyTheGroup);
	Only->Apply();
	const FMatrix Scattered = FTranslationMatrix(FVector(-50.0f, -50.0f, -50.0f));
	Scatter();
	// Keeping the relative transform leaves the scattered "t-b" as it is, so the check below sees
	// only what the switch does.
	ASSERT_TRUE(Node(TEXT("b"))->SetParent(Node(TEXT("other")), FAttachmentTransformRules::KeepRelativeTransform));
	Only->Apply();
	// "b" left the group: the reset no longer governs it.
	EXPECT_TRUE(Transform(TEXT("t-b"))->ToMatrix().Equals(Scattered, 1.0e-4f));
	EXPECT_TRUE(Transform(TEXT("t-a"))->ToMatrix().Equals(FirstKey(State(Initial), TEXT("t-a")), 1.0e-4f));

	// A key added to the state, or one replaced, counts from the next switch on.
	const FMatrix Added = FTranslationMatrix(FVector(5.0f, 5.0f, 5.0f));
	// The state had no key for "t-a" so far, and the reset alone placed it. The added key must now
	// win over the reset.
	Only->AddKeyFrame(TEXT("t-a"), 0, Added, FVector::ZeroVector);
	Only->Apply();
	EXPECT_TRUE(Transform(TEXT("t-a"))->ToMatrix().Equals(Added, 1.0e-4f));
	const FMatrix Replaced = FTranslationMatrix(FVector(6.0f, 6.0f, 6.0f));
	// Stands at frame 0, like the key from the file, and must take its place.
	Only->AddKeyFrame(TEXT("t-grp"), 0, Replaced, FVector::ZeroVector);
	Only->Apply();
	EXPECT_TRUE(Transform(TEXT("t-grp"))->ToMatrix().Equals(Replaced, 1.0e-4f));

	// A node bound to a transform the switch sets, or let go by it, counts from the next switch on.
	AQuarelTransformNode* Other = Node(TEXT("other"));
	const FVector Away(-70.0f, 0.0f, 0.0f);
	// A place neither the key nor the reset gives, so the check shows whether the switch moved the
	// node.
	Other->SetActorRelativeTransform(FTransform(Away));
	Transform(TEXT("t-grp"))->AddTransformNode(Other);
	Only->Apply();
	EXPECT_TRUE(Other->GetRootComponent()->GetRelativeTransform().GetTranslation().Equals(Replaced.GetOrigin(), 1.0e-3f));
	// Returns true only if the node was still bound, so the next switch really starts from a
	// released node.
	ASSERT_TRUE(Transform(TEXT("t-grp"))->RemoveTransformNode(Other));
	// The switch left it static.
	Other->GetRootComponent()->SetMobility(EComponentMobility::Movable);
	Other->SetActorRelativeTransform(FTransform(Away));
	// The transform is set again, but the released node must stay where it was put.
	Only->Apply();
	EXPECT_TRUE(Other->GetRootComponent()->GetRelativeTransform().GetTranslation().Equals(Away, 1.0e-3f));

	// A node it moved gone, and collected: the next switch moves the rest.
	Node(TEXT("a"))->Destroy();
	// Collecting frees the destroyed node, so the switch can't fall back on a pointer kept from
	// before. From here on only the group is checked.
	CollectGarbage();
	Scatter();
	Only->Apply();
	EXPECT_TRUE(Transform(TEXT("t-grp"))->ToMatrix().Equals(Replaced, 1.0e-4f));
	EXPECT_TRUE(Node(TEXT("grp"))->GetRootComponent()->GetRelativeTransform().GetTranslation().Equals(Replaced.GetOrigin(), 1.0e-3f));
}

// A trigger whose first overlap runs a handler, as a node action's would.
class AStateHandlerTrigger : public AActor
{
	GENERATED_BODY(AStateHandlerTrigger, AActor)

public:
	void NotifyActorBeginOverlap(AActor*) override
	{
		// The handler is taken out before it runs, so overlaps that it causes itself can't start
		// it again, and an empty handler tells the test that it ran.
		if (Handler) std::exchange(Handler, nullptr)();
	}
	std::function<void()> Handler;
};
DEFINE_UCLASS(AStateHandlerTrigger)

// A node bound to, or let go by, a transform the switch sets, by a handler
// of an overlap that the switch's reset brings about: the switch's own
// transforms come after its reset, so they move the nodes bound to them then.
TEST_F(SceneStateTest, ANodeBoundByAnOverlapDuringTheResetMovesWithTheSwitch)
{
	// In the first case "other" is bound in time and follows the group's transform to Y = 700. In
	// the second the group has lost its transform, so it stays where the reset put it, at the
	// origin.
	const struct
	{
		const char* Name;
		std::function<void()> Handler;
		FVector Grp, Other;
	} Cases[] = {
		{"other bound to the group's transform", [this] { Node(TEXT("other"))->SetQuarelTransform(Transform(TEXT("t-grp")), false); },
			{0.0f, 700.0f, 0.0f}, {0.0f, 700.0f, 0.0f}},
		{"the group let go of its transform", [this] { Node(TEXT("grp"))->SetQuarelTransform(nullptr, false); }, {0.0f, 0.0f, 0.0f},
			{-300.0f, 0.0f, 0.0f}},
	};
	for (const auto& Case : Cases)
	{
		State(Initial)->Apply();
		const FVector StartOfA = Node(TEXT("a"))->GetRootComponent()->GetComponentLocation();
		// Takes "a" away before the trigger is placed on its start. Otherwise the overlap, and
		// with it the handler, would come when the trigger is made and not during the reset.
		State(GroupMoves)->Apply();
		AStateHandlerTrigger* Trigger = AddTrigger<AStateHandlerTrigger>(StartOfA);
		Trigger->Handler = Case.Handler;

		State(OnlyTheGroup)->Apply();
		// Makes sure the case tested anything: a handler still set would mean that "a" never came
		// through its initial place.
		EXPECT_FALSE(Trigger->Handler) << Case.Name << ": the reset passes the trigger";
		EXPECT_TRUE(Node(TEXT("grp"))->GetRootComponent()->GetComponentLocation().Equals(Case.Grp, 1.0e-2f)) << Case.Name;
		EXPECT_TRUE(Node(TEXT("other"))->GetRootComponent()->GetComponentLocation().Equals(Case.Other, 1.0e-2f)) << Case.Name;
		Trigger->Destroy();
		// Back to the file's bindings for the next case.
		Node(TEXT("grp"))->SetQuarelTransform(Transform(TEXT("t-grp")), false);
		Node(TEXT("other"))->SetQuarelTransform(Transform(TEXT("t-other")), false);
	}
}
