// Values of the scene file that the viewer's floats cannot hold, as read or
// once the unit scale is applied: each is left out and counted by reason,
// and the rest of the scene loads.

#include "SceneLoadingFixtures.h"

#include "AnimationsAndSceneStates.pb.h"
#include "Components/LightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelSceneState.h"
#include "Quarel3DObjectNode.h"
#include "QuarelLightSourceNode.h"
#include "QuarelMeshComponent.h"
#include "QuarelTransformNode.h"
#include "QuarelVRCamera.h"
#include "QuarelViewerSceneManager.h"
#include "World/EngineUtils.h"
#include "World/WorldQueryLimits.h"

#include <functional>
#include <limits>

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// Neither can be written as an ordinary number, and NaN compares unequal even to itself, so the
// checks below ask for finiteness instead of comparing values.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
// Finite, but not once the unit scale of 100 is applied (or not as a float).
constexpr double Huge = 1e37;

// One row: a change that puts a bad value into the base scene, the single reason it must be
// counted under, and what must be absent afterwards.
struct FValueCase
{
	const char* Name;
	// Adds the bad value to a scene with a node "node" placed by transform "t".
	std::function<void(Document&)> Write;
	// The one counter that must read 1; the test expects 0 for every other reason.
	EQuarelLeftOut Reason;
	// What the load must not have taken (a registry GUID, or a main timeline track).
	const char* LeftOutGuid;
	// Null when the row has no track to look for, just as LeftOutGuid is null when there is no
	// entity to look for.
	const char* LeftOutTrack;
};

// Needs the scene graph to be section 0 already; the test adds it before it calls Write.
QuarelProtoBuf::SceneGraph& Graph(Document& Doc)
{
	return *Doc.mutable_sections(0)->mutable_scenegraph();
}

// Goes through addAnimation on every call, so a row calls it once and does all its work on the
// timeline it returns.
QuarelProtoBuf::KeyFrameManager& MainTimeline(Document& Doc)
{
	return *addAnimation(Doc)->mutable_thekeyframemanager();
}

QuarelProtoBuf::SceneState& FirstSceneState(Document& Doc)
{
	auto* States = addAnimation(Doc)->mutable_thescenestatescontainer();
	auto* State = States->mutable_initialscenestate()->mutable_scenestate();
	State->set_guid("state");
	// Asks for the camera to be applied, so that a false applyCamera after loading shows that the
	// load turned it off.
	State->set_applycamera(true);
	return *State;
}

// A mesh node "mesh" of a unit box under Parent, placed by Transform; Spoil changes the box first.
void AddMesh(Document& Doc, const std::string& Parent, const std::string& Transform, const std::function<void(Mesh&)>& Spoil = nullptr)
{
	Mesh Box = boxMesh(1, 1, 1);
	// An empty std::function throws when called, so the default of no change is tested for first.
	// The change must come before addMeshTables, which builds the tables from the box.
	if (Spoil) Spoil(Box);
	addMeshNode(Graph(Doc), "mesh", "Mesh", Parent, Transform, addMeshTables(Graph(Doc), "box", Box), "");
}

// Three kinds of limit are covered. NaN and infinity fail as read. 1e37 fits a float, whose
// largest value is about 3.4e38, but 1e39 after the unit scale does not. Values such as 1e30 still
// fit a float when scaled, but lie past the bound for world queries.
const FValueCase ValueCases[] = {
	{"NotANumberNormal", [](Document& Doc) { AddMesh(Doc, "", "", [](Mesh& Box) { Box.normals[4] = NaN; }); }, EQuarelLeftOut::ValueNormals, nullptr,
		nullptr},
	{"InfiniteTextureCoordinate", [](Document& Doc) { AddMesh(Doc, "", "", [](Mesh& Box) { Box.uvs[1] = -Infinity; }); },
		EQuarelLeftOut::ValueTextureCoordinates, nullptr, nullptr},
	// Each within the bound alone, past it once composed.
	{"VerticesPastTheQueryBoundUnderTheirNodesScale",
		[](Document& Doc) {
			// A position of 1e9 under a scale of 1e9 gives 1e18, or 1e20 once the unit scale is
			// applied, though either number alone is accepted.
			addTransform(Graph(Doc), "t-scale", scaling(1e9, 1, 1));
			AddMesh(Doc, "", "t-scale", [](Mesh& Box) { Box.positions[0] = 1e9; });
		},
		EQuarelLeftOut::ValueVertices, nullptr, nullptr},
	{"NestedTranslationsPastTheQueryBound",
		[](Document& Doc) {
			// The same transform serves both groups: 9e15 scales to 9e17, which is within the
			// bound, but two of them add up to 1.8e18, which is not. The mesh is what cannot be
			// placed, so the reason is its vertices and not the transform.
			addTransform(Graph(Doc), "t-far", translation(9e15, 0, 0));
			addGroupNode(Graph(Doc), "outer", "Outer", "", "t-far");
			addGroupNode(Graph(Doc), "inner", "Inner", "outer", "t-far");
			AddMesh(Doc, "inner", "");
		},
		EQuarelLeftOut::ValueVertices, nullptr, nullptr},
	{"NotANumberInATransform", [](Document& Doc) { addTransform(Graph(Doc), "t-bad", translation(NaN, 0, 0)); }, EQuarelLeftOut::ValueTransform,
		"t-bad", nullptr},
	{"TransformTooLargeOnceScaled", [](Document& Doc) { addTransform(Graph(Doc), "t-bad", scaling(Huge, 1, 1)); }, EQuarelLeftOut::ValueTransform,
		"t-bad", nullptr},
	{"TransformPastTheQueryBoundOnceScaled", [](Document& Doc) { addTransform(Graph(Doc), "t-bad", translation(1e30, 0, 0)); },
		EQuarelLeftOut::ValueTransform, "t-bad", nullptr},
	{"KeyPastTheQueryBoundOnceScaled", [](Document& Doc) { addTransformKey(MainTimeline(Doc), "t-key", 10, scaling(1, 1e30, 1)); },
		EQuarelLeftOut::ValueKeyFrame, nullptr, "t-key"},
	{"NotANumberInATransformKey", [](Document& Doc) { addTransformKey(MainTimeline(Doc), "t-key", 10, translation(0, NaN, 0)); },
		EQuarelLeftOut::ValueKeyFrame, nullptr, "t-key"},
	{"InfiniteCentreOfAKey", [](Document& Doc) { addTransformKey(MainTimeline(Doc), "t-key", 10, identity(), 0, 0, Infinity); },
		EQuarelLeftOut::ValueKeyFrame, nullptr, "t-key"},
	{"KeyTooLargeOnceScaled", [](Document& Doc) { addTransformKey(MainTimeline(Doc), "t-key", 10, translation(Huge, 0, 0)); },
		EQuarelLeftOut::ValueKeyFrame, nullptr, "t-key"},
	{"InfiniteLightPower", [](Document& Doc) { addPointLight(Graph(Doc), "light", Infinity); }, EQuarelLeftOut::ValueLight, "light", nullptr},
	{"NotANumberInALightColour",
		[](Document& Doc) { setColor(addPointLight(Graph(Doc), "light", 10)->mutable_basiclight()->mutable_lightcolor(), NaN, 1, 1); },
		EQuarelLeftOut::ValueLight, "light", nullptr},
	{"NotANumberInALightKey",
		[](Document& Doc) {
			auto* Light = addKey(MainTimeline(Doc), "light-key", 20)->mutable_light()->mutable_basiclightatcurrentframe();
			// A single bad field spoils the key: the test expects no track "light-key" at all, not
			// a track with the cone angle missing.
			Light->mutable_spotlight()->set_coneangle(NaN);
		},
		EQuarelLeftOut::ValueLight, nullptr, "light-key"},
	{"SceneStateCameraOfNaNAndHuge",
		[](Document& Doc) { setVertex(FirstSceneState(Doc).mutable_camera()->mutable_cameraposanddir()->mutable_center(), NaN, 1e308, -1e308); },
		EQuarelLeftOut::ValueCamera, nullptr, nullptr},
	{"SceneStateDirectionBeyondAFloat",
		[](Document& Doc) { setVertex(FirstSceneState(Doc).mutable_camera()->mutable_cameraposanddir()->mutable_direction(), 0, Huge * 1e3, 0); },
		EQuarelLeftOut::ValueCamera, nullptr, nullptr},
	{"StartingPositionTooLargeOnceScaled", [](Document& Doc) { setVertex(Graph(Doc).mutable_startingposition(), Huge, 0, 0); },
		EQuarelLeftOut::ValueCamera, nullptr, nullptr},
	{"NotANumberWorldScale", [](Document& Doc) { Graph(Doc).set_worldscalefactor(NaN); }, EQuarelLeftOut::ValueWorldScale, nullptr, nullptr},
};

class NonFiniteValueLoad : public FSceneLoadTest, public ::testing::WithParamInterface<FValueCase>
{
};

// Builds a small sound scene, adds one bad value, and checks three things: the value is counted
// once, it is not taken over, and the node beside it is still there.
TEST_P(NonFiniteValueLoad, IsLeftOutAndCountedWhileTheRestLoads)
{
	const FValueCase& Case = GetParam();
	Document Doc;
	QuarelProtoBuf::SceneGraph* Scene = addSceneGraph(Doc);
	addTransform(*Scene, "t", translation(1, 2, 3));
	addGroupNode(*Scene, "node", "Node", "", "t");
	// Has to follow addSceneGraph, because the helpers in the table reach the graph through
	// section 0, and has to come before Load.
	Case.Write(Doc);
	Load(Doc);

	const FQuarelLoadReport& Report = Database()->GetLoadReport();
	// Goes through all reasons, so a value counted twice or under a second reason fails. A camera
	// centre with three bad components, for instance, still counts as one.
	for (int32 Reason = 0; Reason < static_cast<int32>(EQuarelLeftOut::Count); ++Reason)
	{
		const bool bExpected = static_cast<EQuarelLeftOut>(Reason) == Case.Reason;
		// A node placed by a transform that was left out would be counted too; none is here.
		EXPECT_EQ(Report.Num(static_cast<EQuarelLeftOut>(Reason)), bExpected ? 1 : 0) << QuarelLeftOutName(static_cast<EQuarelLeftOut>(Reason));
	}
	// The summary groups these under "values not finite", even when the number is finite but past
	// the bound. Total and reason must both read 1.
	EXPECT_NE(Report.Describe(TEXT("")).Find(FString(TEXT("values not finite: 1 (")) + QuarelLeftOutName(Case.Reason) + TEXT(" 1)")), INDEX_NONE)
		<< *Report.Describe(TEXT(""));

	AQuarelTransformNode* Node = Registered<AQuarelTransformNode>(TEXT("node"));
	ASSERT_NE(Node, nullptr) << "the rest of the scene loads";
	const FVector Location = Node->GetActorLocation();
	EXPECT_TRUE(FMath::IsFinite(Location.X) && FMath::IsFinite(Location.Y) && FMath::IsFinite(Location.Z));
	// A world scale of NaN must leave a usable factor behind; zero is ruled out too, since it
	// would collapse whatever it multiplies.
	EXPECT_TRUE(FMath::IsFinite(GameState->WorldScaleFactor) && GameState->WorldScaleFactor != 0.0f);
	const FVector Start = GameState->StartingPosition;
	EXPECT_TRUE(FMath::IsFinite(Start.X) && FMath::IsFinite(Start.Y) && FMath::IsFinite(Start.Z));
	if (Case.LeftOutGuid)
	{
		// The entity must not be registered at all, as opposed to registered with a replaced
		// value.
		EXPECT_EQ(Database()->GetQuarelEntity(Case.LeftOutGuid), nullptr);
	}
	if (Case.LeftOutTrack)
	{
		AQuarelAnimationManager* Main = GameState->theMainAnimationManager;
		// The timeline itself must survive the loss of its key; without it the absence of the
		// track would prove nothing.
		ASSERT_NE(Main, nullptr);
		// Both maps are searched, so one check serves the rows with transform keys and the row
		// with a light key.
		EXPECT_FALSE(Main->transformKeys.Contains(Case.LeftOutTrack) || Main->lightKeys.Contains(Case.LeftOutTrack));
	}
	// Matters for the two scene-state rows: the state is kept, but its camera is switched off.
	for (AQuarelSceneState* State : GameState->scenestates)
	{
		EXPECT_FALSE(State->applyCamera) << "a camera that does not hold is not applied";
	}
}

// One number put into a box's vertex table, in the file's units, and whether the meshes using that
// table must be left out.
struct FVertexCase
{
	const char* Name;
	double Value;
	bool bLeftOut;
};

class VertexValueLoad : public FSceneLoadTest, public ::testing::WithParamInterface<FVertexCase>
{
};

// One value of a box's vertex table: a table the world cannot take is
// counted once, and each mesh drawn with it is left out (its node stays).
TEST_P(VertexValueLoad, LeavesOutTheMeshesOfATableTheWorldCannotTake)
{
	const FVertexCase& Case = GetParam();
	Document Doc;
	QuarelProtoBuf::SceneGraph* Scene = addSceneGraph(Doc);
	Mesh Box = boxMesh(1, 1, 1);
	// One bad entry is enough to spoil the whole table; the other positions stay as boxMesh made
	// them.
	Box.positions[4] = Case.Value;
	// One table for two nodes separates the counts: the table is counted once, although two meshes
	// are lost.
	const MeshTables Tables = addMeshTables(*Scene, "box", Box);
	addGeneralMaterial(*Scene, "grey", "Grey", 0.5, 0.5, 0.5);
	addMeshNode(*Scene, "first", "First", "", "", Tables, "grey");
	addMeshNode(*Scene, "second", "Second", "", "", Tables, "grey");
	Load(Doc);

	const FQuarelLoadReport& Report = Database()->GetLoadReport();
	EXPECT_EQ(Report.Num(EQuarelLeftOut::ValueVertices), Case.bLeftOut ? 1 : 0);
	// A table rejected for its values must not be reported as missing, nor its indices as wrong.
	EXPECT_EQ(Report.Num(EQuarelLeftOut::MeshMissingTable) + Report.Num(EQuarelLeftOut::MeshBadIndex), 0);
	for (const TCHAR* Guid : {TEXT("first"), TEXT("second")})
	{
		AQuarel3DObjectNode* Node = Registered<AQuarel3DObjectNode>(Guid);
		ASSERT_NE(Node, nullptr) << "the node stays";
		// A mesh component without sections draws nothing, so it counts as no mesh, the same as
		// having no component.
		const bool bHasMesh = Node->GetMeshComponent() && Node->GetMeshComponent()->GetNumSections() > 0;
		EXPECT_EQ(bHasMesh, !Case.bLeftOut);
	}
	const FBox Bound = GameState->GetSceneManager()->GetSceneBound();
	// With no mesh left the bound may be invalid, and its corners would then mean nothing.
	if (Bound.IsValid)
	{
		EXPECT_TRUE(WorldQueryLimits::Holds(Bound.Min) && WorldQueryLimits::Holds(Bound.Max));
	}
}

// The scaled values bracket the bound: 1e15 becomes 1e17 and is kept, 1e17 becomes 1e19 and is
// left out although a float could hold it. 1e39 is too large for a float even before scaling.
INSTANTIATE_TEST_SUITE_P(Cases, VertexValueLoad,
	::testing::Values(FVertexCase{"NotANumber", NaN, true}, FVertexCase{"Infinite", -Infinity, true}, FVertexCase{"BeyondAFloat", 1e39, true},
		FVertexCase{"PastTheQueryBoundOnceScaled", 1e17, true}, FVertexCase{"LargeButWithin", 1e15, false}, FVertexCase{"Ordinary", 0.25, false}),
	[](const ::testing::TestParamInfo<FVertexCase>& Info) { return std::string(Info.param.Name); });

INSTANTIATE_TEST_SUITE_P(Cases, NonFiniteValueLoad, ::testing::ValuesIn(ValueCases),
	[](const ::testing::TestParamInfo<FValueCase>& Info) { return std::string(Info.param.Name); });

// The two things put at the same place in turn; the kind decides which reason is counted and which
// checks apply.
enum class EPlaced
{
	Light,
	VRCamera
};

// One way of arriving at a place through parents and transforms. Each row runs for both kinds, so
// it says nothing about lights or cameras.
struct FPlacedCase
{
	const char* Name;
	// Adds the nodes above "placed" and returns the GUIDs of its parent and transform.
	std::function<std::pair<std::string, std::string>(QuarelProtoBuf::SceneGraph&)> Chain;
	// Refers to the place after composing all transforms, not to any single transform in the
	// chain.
	bool bPastTheBound;
	// Where "placed" stands when it is kept, in the viewer's units.
	FVector Location;
};

const FPlacedCase PlacedCases[] = {
	// Each translation within the bound alone; two of them add up past it.
	{"UnderNestedTranslationsPastTheBound",
		[](QuarelProtoBuf::SceneGraph& Scene) {
			// 9e15 twice gives 1.8e16, or 1.8e18 in the viewer's units.
			addTransform(Scene, "t-far", translation(9e15, 0, 0));
			addGroupNode(Scene, "outer", "Outer", "", "t-far");
			addGroupNode(Scene, "inner", "Inner", "outer", "t-far");
			return std::make_pair(std::string("inner"), std::string());
		},
		true, FVector::ZeroVector},
	{"UnderOneFarTranslationWithinTheBound",
		[](QuarelProtoBuf::SceneGraph& Scene) {
			// One step alone scales to 9e17 and is kept. The expected X is negative because the
			// viewer's X axis runs opposite to the file's.
			addTransform(Scene, "t-far", translation(9e15, 0, 0));
			addGroupNode(Scene, "outer", "Outer", "", "t-far");
			return std::make_pair(std::string("outer"), std::string());
		},
		false, FVector(-9e17f, 0.0f, 0.0f)},
	// A translation within the bound that the scale above it carries past it.
	{"TranslatedUnderALargeScalePastTheBound",
		[](QuarelProtoBuf::SceneGraph& Scene) {
			addTransform(Scene, "t-scale", scaling(1e9, 1e9, 1e9));
			// By itself this step is 1e10 in the viewer's units; under the scale above it becomes
			// 1e8 * 1e9 * 100 = 1e19.
			addTransform(Scene, "t-step", translation(0, 1e8, 0));
			addGroupNode(Scene, "outer", "Outer", "", "t-scale");
			return std::make_pair(std::string("outer"), std::string("t-step"));
		},
		true, FVector::ZeroVector},
	{"AtTheOriginOfALargeScale",
		[](QuarelProtoBuf::SceneGraph& Scene) {
			// The same scale as in the row before, but 0 times 1e9 is still 0: a large scale is no
			// reason to leave something out, the resulting place is.
			addTransform(Scene, "t-scale", scaling(1e9, 1e9, 1e9));
			addGroupNode(Scene, "outer", "Outer", "", "t-scale");
			return std::make_pair(std::string("outer"), std::string());
		},
		false, FVector::ZeroVector},
};

void PrintTo(const FPlacedCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

// The parameter is a tuple because Combine pairs the kinds with the rows: two kinds and four rows
// give eight tests.
class PlacedValueLoad : public FSceneLoadTest, public ::testing::WithParamInterface<std::tuple<EPlaced, FPlacedCase>>
{
};

// A light or VR camera node placed past the world's bound once its node's
// transforms are composed: counted with the values not finite, its node
// kept without it, and nothing handed to the engine at such a place.
TEST_P(PlacedValueLoad, IsCountedAndNothingReachesTheEngineThere)
{
	const auto& [Kind, Case] = GetParam();
	Document Doc;
	QuarelProtoBuf::SceneGraph* Scene = addSceneGraph(Doc);
	addPointLight(*Scene, "lamp", 10);
	// Must run before "placed" is added, because it creates the parent and transform whose GUIDs
	// "placed" then refers to.
	const auto [Parent, Transform] = Case.Chain(*Scene);
	if (Kind == EPlaced::Light)
		addLightNode(*Scene, "placed", "Placed", Parent, Transform, "lamp");
	else
		addGroupNode(*Scene, "placed", "Placed", Parent, Transform)->mutable_nodevrcam();
	// A child under "placed", to show that dropping a light or camera does not take the nodes
	// below it away.
	addGroupNode(*Scene, "below", "Below", "placed", "");
	Load(Doc);

	// The same place is counted under a different reason for each kind, although the transforms
	// are identical.
	const EQuarelLeftOut Reason = Kind == EPlaced::Light ? EQuarelLeftOut::ValueLight : EQuarelLeftOut::ValueCamera;
	const FQuarelLoadReport& Report = Database()->GetLoadReport();
	for (int32 Each = 0; Each < static_cast<int32>(EQuarelLeftOut::Count); ++Each)
	{
		// A kept node must count nothing at all, so the rows within the bound also guard against
		// leaving out too much.
		const bool bExpected = Case.bPastTheBound && static_cast<EQuarelLeftOut>(Each) == Reason;
		EXPECT_EQ(Report.Num(static_cast<EQuarelLeftOut>(Each)), bExpected ? 1 : 0) << QuarelLeftOutName(static_cast<EQuarelLeftOut>(Each));
	}
	if (Case.bPastTheBound)
	{
		// The detailed summary must also say which node it was, since the node itself stays in the
		// scene.
		EXPECT_NE(Report.Describe(TEXT("  "), true).Find(TEXT("node placed as placed")), INDEX_NONE) << *Report.Describe(TEXT("  "), true);
	}

	ASSERT_NE(Registered<AQuarelTransformNode>(TEXT("placed")), nullptr) << "the node stays";
	EXPECT_NE(Registered<AQuarelTransformNode>(TEXT("below")), nullptr) << "and so does what hangs below it";
	// Both lookups use the same GUID but ask for a type, and give null when the entity is of
	// another type. That is how a camera that was left out shows: "placed" is still a transform
	// node, but no AQuarelVRCamera.
	AQuarelLightSourceNode* LightNode = Registered<AQuarelLightSourceNode>(TEXT("placed"));
	AQuarelVRCamera* Camera = Registered<AQuarelVRCamera>(TEXT("placed"));
	if (Kind == EPlaced::Light)
	{
		ASSERT_NE(LightNode, nullptr);
		// A light node keeps its type when its light is left out, so the check looks at its
		// component and at theLight.
		EXPECT_EQ(LightNode->GetLightComponent() == nullptr, Case.bPastTheBound);
		EXPECT_EQ(LightNode->theLight == nullptr, Case.bPastTheBound);
	}
	else
	{
		EXPECT_EQ(Camera == nullptr, Case.bPastTheBound) << "no teleport target out there";
	}
	// Picks the light whose place is checked: the node's own for a light, or the first light
	// component found on a VR camera.
	const ULightComponent* Kept = LightNode ? LightNode->theLight : nullptr;
	TArray<ULightComponent*> Lights;
	if (Camera) Camera->GetComponents(Lights);
	if (Lights.Num() > 0) Kept = Lights[0];
	if (!Case.bPastTheBound)
	{
		ASSERT_NE(Kept, nullptr);
		// The tolerance grows with the distance, about 9e11 at 9e17, because neighbouring floats
		// are that far out already billions of units apart. At the origin it is 0 and the place
		// must match exactly.
		EXPECT_TRUE(Kept->GetComponentLocation().Equals(Case.Location, 1e-6f * Case.Location.Size())) << Kept->GetComponentLocation().X;
	}

	// Whatever stays, the engine sees no light and no part beyond the bound.
	int32 RegisteredLights = 0;
	// Looks at every actor in the world, not just at "placed", so a light created elsewhere for
	// the same node is found too.
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		TArray<ULightComponent*> Found;
		It->GetComponents(Found);
		for (const ULightComponent* Light : Found)
		{
			// A component that is not registered is unknown to the engine and does not count as
			// reaching it.
			if (!Light->IsRegistered()) continue;
			++RegisteredLights;
			EXPECT_TRUE(WorldQueryLimits::Holds(Light->GetComponentLocation())) << Light->GetComponentLocation().X;
		}
	}
	// One light for either kind: "lamp" is in the scene for the VR camera too, but no node uses it
	// there, so the one counted then is the camera's own.
	EXPECT_EQ(RegisteredLights, Case.bPastTheBound ? 0 : 1);
	for (const UPrimitiveComponent* Primitive : World->GetScenePrimitives())
	{
		// The list of primitives may hold empty entries.
		if (!Primitive) continue;
		EXPECT_TRUE(WorldQueryLimits::Holds(Primitive->Bounds.Origin)) << Primitive->Bounds.Origin.X;
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacedValueLoad,
	::testing::Combine(::testing::Values(EPlaced::Light, EPlaced::VRCamera), ::testing::ValuesIn(PlacedCases)),
	[](const ::testing::TestParamInfo<std::tuple<EPlaced, FPlacedCase>>& Info) {
		// The kind goes in front because each row occurs twice and test names must be unique, for
		// example LightAtTheOriginOfALargeScale and VRCameraAtTheOriginOfALargeScale.
		return std::string(std::get<0>(Info.param) == EPlaced::Light ? "Light" : "VRCamera") + std::get<1>(Info.param).Name;
	});

// The counterpart of the scene-state rows above: a large but finite camera position is kept and
// applied.
TEST_F(FSceneLoadTest, ASceneStateWhoseCameraHoldsKeepsIt)
{
	Document Doc;
	addGroupNode(*addSceneGraph(Doc), "node", "Node", "", "");
	// 1e30 becomes 1e32, which a float holds. A transform of this size is left out for passing the
	// query bound; the camera of a scene state is not held to that bound.
	setVertex(FirstSceneState(Doc).mutable_camera()->mutable_cameraposanddir()->mutable_center(), 1e30, 0, 0);
	Load(Doc);
	// Asserted, because the lines below index the first element.
	ASSERT_EQ(GameState->scenestates.Num(), 1);
	EXPECT_TRUE(GameState->scenestates[0]->applyCamera);
	// Scaled by 100 and with the sign turned, as for other X values from the file.
	EXPECT_FLOAT_EQ(GameState->scenestates[0]->cameraPosition.X, -1e32f);
	EXPECT_EQ(Database()->GetLoadReport().Num(EQuarelLeftOut::ValueCamera), 0);
}
}
