// The frame culls the kept render scene and records the meshes' kept draws;
// it must draw exactly what a walk over every scene primitive that asks
// each proxy for its draws gives, batch for batch and in the same order,
// from every view and after every change a scene goes through.
#include "GameFramework/PlayerCameraManager.h"
#include "QuarelData.h"
#include "QuarelSceneState.h"
#include "QuarelTransformNode.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/ViewCulling.h"
#include "SceneBuilder.h"
#include "SceneFixture.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;

constexpr int Groups = 4;
constexpr int MeshesPerGroup = 100;

std::string MeshTransform(int Group, int Mesh)
{
	return "g" + std::to_string(Group) + "-n" + std::to_string(Mesh) + "-t";
}

// Groups of meshes along X, each a row along Y; two of the eight materials
// see-through (their meshes draw a second, translucent component). A scene
// state lifts the first group, another puts it back.
std::string WriteScene()
{
	qsw::Document Doc = qsw::largeScene(Groups, MeshesPerGroup, 4);
	QuarelProtoBuf::SceneGraph* Graph = Doc.mutable_sections(0)->mutable_scenegraph();
	for (const int Material : {1, 6}) Graph->mutable_materials(Material)->mutable_data()->mutable_generaldata()->set_alpha(0.4);
	QuarelProtoBuf::SceneStatesContainer* States = qsw::addAnimation(Doc)->mutable_thescenestatescontainer();
	const auto AddState = [&](QuarelProtoBuf::KeyFrameManager* Timeline, const std::string& Guid, double Lift) {
		Timeline->set_name(Guid);
		QuarelProtoBuf::SceneState* State = Timeline->mutable_scenestate();
		State->set_guid(Guid);
		State->set_applytransforms(true);
		State->add_consideredroots("g0");
		for (int Mesh = 0; Mesh < MeshesPerGroup; ++Mesh)
		{
			qsw::addTransformKey(*Timeline, MeshTransform(0, Mesh), 0, qsw::translation(0, Mesh * 2.0, Lift));
		}
	};
	AddState(States->mutable_initialscenestate(), "initial", 0.0);
	AddState(States->add_scenestates(), "raised", 5.0);
	AddState(States->add_scenestates(), "lowered", -5.0);
	const std::string Path = ViewerFrameScenes::TempPath("kept-scene-draws.vrzel");
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

// What a draw record holds of one batch, the proxy it came from included.
using FDrawn = std::tuple<const FPrimitiveSceneProxy*, const FVertexFactory*, const FMaterialRenderProxy*, bool, bool, int, const FIndexBuffer*,
	const FRHIUniformBuffer*, uint32, uint32, uint32, uint32, uint32, int32>;

std::vector<FDrawn> Describe(const FMeshElementCollector& Record)
{
	std::vector<FDrawn> Drawn;
	for (const FMeshBatchAndRelevance& Batch : Record.GetMeshBatches(0))
	{
		const FMeshBatch& Mesh = Batch.Mesh;
		for (const FMeshBatchElement& Element : Mesh.Elements)
		{
			Drawn.emplace_back(Batch.PrimitiveSceneProxy, Mesh.VertexFactory, Mesh.MaterialRenderProxy, Mesh.bWireframe, Mesh.ReverseCulling,
				static_cast<int>(Mesh.Type), Element.IndexBuffer, Element.PrimitiveUniformBuffer.GetReference(), Element.FirstIndex,
				Element.NumPrimitives, Element.NumInstances, Element.MinVertexIndex, Element.MaxVertexIndex, Mesh.Elements.Num());
		}
	}
	return Drawn;
}

class KeptSceneDrawsTest : public ViewerLevelTest
{
protected:
	// The basic level with the scene, as the launcher opens it with Switches,
	// with the stand-in headset of that type (none for -1).
	void Open(const char* Switches, int32 DisplayType)
	{
		const std::string Path = WriteScene();
		ASSERT_FALSE(Path.empty());
		CloseLevel();
		FCommandLine::Set(UTF8_TO_TCHAR((std::string(Switches) + " -scene=" + Path).c_str()));
		if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
		GEngine->Init();
		if (DisplayType >= 0) FStandInHeadMountedDisplay::Install(DisplayType, 2);
		FString Error;
		ASSERT_TRUE(GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) << Error;
		ASSERT_NE(World(), nullptr);
		ASSERT_NE(Controller(), nullptr);
		ASSERT_NE(Controller()->GetPawn(), nullptr);
		Tick();
	}

	// What the frame would draw if it walked every scene primitive in list
	// order and asked each proxy seen for its draws.
	std::vector<FDrawn> WalkedDraws() const
	{
		const APlayerCameraManager* Camera = Controller()->PlayerCameraManager;
		TArray<const FPrimitiveSceneProxy*> Seen;
		FFrameCulling::ForPlayerCamera(Camera).GatherSeenProxies(World()->GetScenePrimitives(), Seen);
		FSceneViewFamily Family;
		FSceneView View;
		View.Family = &Family;
		View.ViewLocation = Camera->GetCameraLocation();
		View.ViewRotation = Camera->GetCameraRotation();
		Family.Views.Add(&View);
		FMeshElementCollector Record(1, Family.GetFeatureLevel());
		StandIn::GatherDynamicMeshElements(Seen, Family, Record);
		return Describe(Record);
	}

	std::vector<FDrawn> FrameDraws() const { return Describe(*World()->GetLastFrameDraws()); }

	AQuarelTransformNode* Node(const std::string& Guid) const
	{
		FQuarelEntity* Entity = GameState()->GetQuarelData()->GetQuarelEntity(UTF8_TO_TCHAR(Guid.c_str()));
		return Entity && Entity->IsUObject() ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
	}

	void LookFrom(const FVector& Location, const FRotator& Rotation)
	{
		Controller()->SetControlRotation(Rotation);
		Controller()->SetPawnPositionAndDirection(Location, Rotation);
	}

	struct FStep
	{
		const char* Name;
		std::function<void()> Change;
		// Whether the frame after it draws anything.
		bool bDraws;
	};

	// Each step changes the scene, then the frame after it is compared with
	// the walk, and so is the frame after that (nothing changed in between).
	// bViewAsSet: the pawn's view is where the steps set it (the desktop
	// pawn's; a VR pawn's follows the headset), so whether anything is in
	// view is known.
	void RunSteps(bool bViewAsSet)
	{
		const std::vector<FStep> Steps = {
			{"along the rows", [this] { LookFrom(FVector(-3000.0f, -500.0f, 70.0f), FRotator(0.0f, 40.0f, 0.0f)); }, true},
			{"across every row", [this] { LookFrom(FVector(1500.0f, -3000.0f, 300.0f), FRotator(-10.0f, 90.0f, 0.0f)); }, true},
			{"away from the scene", [this] { LookFrom(FVector(-3000.0f, -3000.0f, 70.0f), FRotator(0.0f, 225.0f, 0.0f)); }, false},
			{"into the middle of a row", [this] { LookFrom(FVector(1000.0f, 9000.0f, 50.0f), FRotator(0.0f, 90.0f, 0.0f)); }, true},
			{"a group hidden",
				[this] {
					LookFrom(FVector(1500.0f, -3000.0f, 300.0f), FRotator(-10.0f, 90.0f, 0.0f));
					Node("g1")->SetVisible(false);
				},
				true},
			{"meshes hidden here and there",
				[this] {
					for (int Mesh = 0; Mesh < MeshesPerGroup; Mesh += 7) Node("g2-n" + std::to_string(Mesh))->SetVisible(false);
				},
				true},
			{"the group shown again, a hidden mesh too",
				[this] {
					Node("g1")->SetVisible(true);
					Node("g2-n14")->SetVisible(true);
				},
				true},
			{"meshes moved into and out of the view",
				[this] {
					Node("g3-n99")->SetActorLocation(FVector(1500.0f, -1500.0f, 300.0f));
					Node("g0-n3")->SetActorLocation(FVector(1500.0f, -5000.0f, 300.0f));
					Node("g2-n40")->SetActorLocation(Node("g2-n40")->GetActorLocation() + FVector(0.0f, 0.0f, 50.0f));
				},
				true},
			{"x-ray", [this] { GameState()->SetRenderState(RenderStateXRay, false); }, true},
			{"a move while in x-ray", [this] { Node("g1-n5")->SetActorLocation(FVector(1400.0f, -1500.0f, 250.0f)); }, true},
			{"render state hidden", [this] { GameState()->SetRenderState(RenderStateHidden, true); }, false},
			{"back to normal", [this] { GameState()->SetRenderState(RenderStateNormal, true); }, true},
			{"a scene state lifting a group", [this] { GameState()->scenestates[1]->Apply(); }, true},
			{"another scene state", [this] { GameState()->scenestates[2]->Apply(); }, true},
			{"the initial scene state", [this] { GameState()->scenestates[0]->Apply(); }, true},
		};
		ASSERT_EQ(GameState()->scenestates.Num(), 3);
		size_t MostDrawn = 0;
		for (const FStep& Step : Steps)
		{
			SCOPED_TRACE(Step.Name);
			Step.Change();
			Tick();
			const std::vector<FDrawn> Walked = WalkedDraws();
			if (bViewAsSet)
			{
				EXPECT_EQ(Walked.empty(), !Step.bDraws) << Walked.size();
			}
			MostDrawn = std::max(MostDrawn, Walked.size());
			EXPECT_TRUE(FrameDraws() == Walked) << FrameDraws().size() << " drawn, " << Walked.size() << " by the walk";
			Tick();
			EXPECT_TRUE(FrameDraws() == WalkedDraws()) << "the frame after";
		}
		EXPECT_GT(MostDrawn, static_cast<size_t>(MeshesPerGroup));
	}
};

TEST_F(KeptSceneDrawsTest, DesktopFramesDrawWhatAWalkOverEveryPrimitiveDraws)
{
	Open("-Desktop", -1);
	RunSteps(true);
}

// Both eyes' views cull; the seated VR pawn turns with the controller.
TEST_F(KeptSceneDrawsTest, StereoFramesDrawWhatAWalkOverEveryPrimitiveDraws)
{
	Open("-VR", 1);
	RunSteps(false);
}

// The mechanical pawn frames the whole scene: everything in view is drawn.
TEST_F(KeptSceneDrawsTest, MechanicalFramesDrawTheWholeSceneAsTheWalkDoes)
{
	Open("-Mech", -1);
	Tick();
	EXPECT_GT(FrameDraws().size(), static_cast<size_t>(Groups * MeshesPerGroup) / 2);
	EXPECT_TRUE(FrameDraws() == WalkedDraws());
	GameState()->SetRenderState(RenderStateXRay, false);
	Tick();
	EXPECT_TRUE(FrameDraws() == WalkedDraws());
}
}
