/*
 * Exercises the scene manager that the game state owns: clip slots, the scene root and its bounds,
 * the clip shader, VR camera markers and the scene capture. Each test starts in a freshly opened
 * level, spawns or loads nodes, hands them to the manager and reads the result back from the nodes
 * or from the manager. Several tests then destroy an actor the manager knows, since its answers
 * must stay usable after that. The capture tests share one render target, which is filled either
 * by a capture or by hand.
 */
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkyLightComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "Quarel3DObjectNode.h"
#include "QuarelClippingNode.h"
#include "QuarelShaderType.h"
#include "QuarelTransformNode.h"
#include "QuarelVRCamera.h"
#include "QuarelViewerSceneManager.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureRenderTarget2D.h"
#include "SceneFixture.h"
#include "ViewerLevelFixture.h"

class SceneManagerTest : public ViewerLevelTest
{
protected:
	void SetUp() override { OpenLevel(); }
	UQuarelViewerSceneManager* Manager() const { return GameState()->GetSceneManager(); }

	// Spawns a node, attaches it when a parent is given and, when ClipAttribute is set, stores a
	// value under that attribute name. A null parent gives a node without any parent, which serves
	// as a scene root or as a detached node.
	template <typename T = AQuarelTransformNode>
	T* Node(AQuarelTransformNode* Parent, const TCHAR* ClipAttribute = nullptr)
	{
		T* Made = World()->SpawnActor<T>();
		if (Parent) Made->SetParent(Parent, FAttachmentTransformRules::KeepRelativeTransform);
		if (ClipAttribute) Made->SetValue(TEXT("yes"), ClipAttribute, FString());
		return Made;
	}
};

TEST_F(SceneManagerTest, NineClippingNodesShareEightSlotsAndAFreedSlotIsTakenAgain)
{
	TArray<AQuarelClippingNode*> Nodes;
	for (int32 Index = 0; Index < 9; ++Index) Nodes.Add(World()->SpawnActor<AQuarelClippingNode>());
	for (int32 Index = 0; Index < 8; ++Index) EXPECT_EQ(Nodes[Index]->GetClipIndex(), Index);
	// With slots 0 to 7 taken, the ninth node gets no slot and is told so with INDEX_NONE.
	EXPECT_EQ(Nodes[8]->GetClipIndex(), INDEX_NONE);
	EXPECT_TRUE(GameState()->bHasClipNodes);
	// Registering a node that already holds a slot returns that same slot and takes no second one.
	EXPECT_EQ(Manager()->RegisterClipNode(Nodes[5]), 5);

	Nodes[3]->Destroy();
	AQuarelClippingNode* Late = World()->SpawnActor<AQuarelClippingNode>();
	// Slot 3 is the one the destroyed node gave up. The newcomer takes it on spawning, so the
	// ninth node, which asks again below, still finds all eight in use.
	EXPECT_EQ(Late->GetClipIndex(), 3);
	for (int32 Index : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(Manager()->RegisterClipNode(Nodes[Index]), Index);
	EXPECT_EQ(Manager()->RegisterClipNode(Nodes[8]), INDEX_NONE);
	EXPECT_EQ(Manager()->RegisterClipNode(nullptr), INDEX_NONE);
}

TEST_F(SceneManagerTest, NodeRootIsTheAncestorBelowTheSceneRoot)
{
	AQuarelTransformNode* Root = Node(nullptr);
	AQuarelTransformNode* Child = Node(Root);
	AQuarelTransformNode* Grandchild = Node(Child);
	AQuarelTransformNode* Deep = Node(Grandchild);
	AQuarelTransformNode* Detached = Node(nullptr);
	Manager()->SetTheScene(Root);

	// From Deep the parents run Grandchild, Child, Root; the climb stops at Child because its
	// parent is the scene root. The root itself and a node outside the scene are their own answer.
	EXPECT_EQ(Manager()->GetNodeRoot(Child), Child);
	EXPECT_EQ(Manager()->GetNodeRoot(Grandchild), Child);
	EXPECT_EQ(Manager()->GetNodeRoot(Deep), Child);
	EXPECT_EQ(Manager()->GetNodeRoot(Root), Root);
	EXPECT_EQ(Manager()->GetNodeRoot(Detached), Detached);
	EXPECT_EQ(Manager()->GetNodeRoot(nullptr), nullptr);

	TArray<TWeakObjectPtr<AQuarelTransformNode>> Children;
	Manager()->ListSceneChildrens(Children);
	// Direct children of the root are listed, so Grandchild and Deep do not appear.
	ASSERT_EQ(Children.Num(), 1);
	EXPECT_EQ(Children[0].Get(), Child);

	Root->Destroy();
	// The manager must not hand out a destroyed root, and listing the children without one has to
	// give an empty list.
	EXPECT_EQ(Manager()->GetTheScene(), nullptr);
	Children.Empty();
	Manager()->ListSceneChildrens(Children);
	EXPECT_EQ(Children.Num(), 0);
}

TEST_F(SceneManagerTest, ClipShaderReachesMarkedNodesAndEverythingBelowThem)
{
	AQuarelTransformNode* Root = Node(nullptr);
	AQuarelTransformNode* Marked = Node(Root, TEXT("CLIP"));
	auto* BelowMarked = Node<AQuarel3DObjectNode>(Marked);
	// A plain transform node stands between the two object nodes, so the shader has to pass
	// through nodes that carry none themselves.
	auto* DeepBelow = Node<AQuarel3DObjectNode>(Node(BelowMarked));
	// The attribute is written in lower case here and in capitals above; both spellings must mark
	// a node.
	auto* MarkedObject = Node<AQuarel3DObjectNode>(Root, TEXT("clip"));
	auto* Sibling = Node<AQuarel3DObjectNode>(Root);
	auto* BelowSibling = Node<AQuarel3DObjectNode>(Sibling);
	Manager()->SetTheScene(Root);

	Manager()->ApplyClipShaderToScene();
	for (AQuarel3DObjectNode* Clipped : {BelowMarked, DeepBelow, MarkedObject}) EXPECT_EQ(Clipped->GetShaderType(), EQuarelShaderType::Clipping);
	for (AQuarel3DObjectNode* Normal : {Sibling, BelowSibling}) EXPECT_EQ(Normal->GetShaderType(), EQuarelShaderType::Normal);
}

TEST_F(SceneManagerTest, SceneBoundKeepsTheLastBoxOnceTheRootIsGone)
{
	const std::string Scene = ViewerFrameScenes::WriteSmallScene("scene_manager_bound.vrzel");
	// This replaces the level that SetUp opened, so the manager is fetched only afterwards.
	OpenLevel(FString(TEXT("scene=")) + Scene.c_str());
	AQuarelTransformNode* Root = Manager()->GetTheScene();
	ASSERT_NE(Root, nullptr);
	// The box is copied while the root is alive. It must be valid, or the comparison after the
	// root's destruction would prove little.
	const FBox Bound = Manager()->GetSceneBound();
	EXPECT_TRUE(Bound.IsValid);
	Root->Destroy();
	EXPECT_EQ(Manager()->GetTheScene(), nullptr);
	EXPECT_EQ(Manager()->GetSceneBound(), Bound);
}

TEST_F(SceneManagerTest, VRCamerasAreShownAsASetAndDestroyedOnesAreSkipped)
{
	AQuarelVRCamera* Kept = World()->SpawnActor<AQuarelVRCamera>();
	AQuarelVRCamera* Gone = World()->SpawnActor<AQuarelVRCamera>();
	AQuarelVRCamera* Unknown = World()->SpawnActor<AQuarelVRCamera>();
	// Unknown is never registered and is hidden by hand, so it would turn visible only if the
	// manager reached beyond its own set.
	Unknown->SetVisible(false);
	// Markers show only 500 or more away from the pawn.
	Kept->GetRootComponent()->SetMobility(EComponentMobility::Movable);
	// 1000 along X is meant to keep the marker clear of that distance; too close, it would stay
	// hidden even when asked to show.
	Kept->SetActorLocation(FVector(1000.0f, 0.0f, 0.0f));
	Manager()->RegisterVRCamera(Kept);
	Manager()->RegisterVRCamera(Kept);
	Manager()->RegisterVRCamera(Gone);
	Gone->Destroy();

	Manager()->ShowVRCameras(false);
	EXPECT_FALSE(Kept->IsVisible());
	Manager()->ShowVRCameras(true);
	EXPECT_TRUE(Kept->IsVisible());
	EXPECT_FALSE(Unknown->IsVisible());

	// One registration, however often it was made.
	Manager()->UnregisterVRCamera(Kept);
	Manager()->UnregisterVRCamera(nullptr);
	Manager()->ShowVRCameras(false);
	// Kept was registered twice and removed once. It stays visible when the set is hidden, so no
	// second entry was left behind.
	EXPECT_TRUE(Kept->IsVisible());
}

TEST_F(SceneManagerTest, CaptureRunsOnceInTheAskedStateAndRestoresTheRenderState)
{
	ASceneCapture2D* Capture = Manager()->GetCaptureActor();
	ASSERT_NE(Capture, nullptr);
	USceneCaptureComponent2D* Component = Capture->GetCaptureComponent2D();
	// With both automatic triggers off, captures come from explicit requests, which is what lets
	// the loop below count exactly one per call.
	EXPECT_FALSE(Component->bCaptureEveryFrame);
	EXPECT_FALSE(Component->bCaptureOnMovement);
	EXPECT_EQ(Component->CaptureSource, SCS_SceneColorHDR);
	UTextureRenderTarget2D* Target = Manager()->GetCapturedScene();
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->SizeX, 1024);
	EXPECT_EQ(Target->SizeY, 512);

	// Each re-application of the settings recaptures the sky: it counts them.
	USkyLightComponent* Sky = Cast<ASkyLight>(GameState()->GetSkyLightActor())->GetLightComponent();
	// Reapplied is the number of sky captures one call should cause: one for modes 0 and 1, two
	// for mode 2 and also for the out-of-range -5.
	const struct
	{
		int32 ReapplyMode;
		int32 Reapplied;
	} Modes[] = {{0, 1}, {1, 1}, {2, 2}, {-5, 2}};
	const FTransform View(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 0.0f, 50.0f));
	int32 Captures = Component->GetCaptures().Num();
	for (const auto& Mode : Modes)
	{
		// The state before the call differs from the one asked for, so the check for
		// RenderStateHidden afterwards can tell a restored state from one left at normal.
		GameState()->SetRenderState(RenderStateHidden, false);
		const int32 SkyCaptures = Sky->GetNumCaptures();
		Manager()->CaputreSceneFromView(View, RenderStateNormal, Mode.ReapplyMode);
		EXPECT_EQ(Sky->GetNumCaptures() - SkyCaptures, Mode.Reapplied) << "mode " << Mode.ReapplyMode;
		EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateHidden);
		// The counter goes up once per pass, so a call that captured twice or not at all fails
		// here.
		ASSERT_EQ(Component->GetCaptures().Num(), ++Captures);
		EXPECT_TRUE(Component->GetCaptures().Last().View.GetLocation().Equals(View.GetLocation(), 1.0e-3f));
		EXPECT_EQ(Component->GetCaptures().Last().Target, Target);
	}
	GameState()->SetRenderState(RenderStateNormal, false);
}

TEST_F(SceneManagerTest, TextureFromCaptureIsAnOpaqueBGRACopy)
{
	UTextureRenderTarget2D* Target = Manager()->GetCapturedScene();
	ASSERT_NE(Target, nullptr);
	TArray<FLinearColor> Pixels;
	Pixels.Init(FLinearColor(1.0f, 0.0f, 0.0f, 0.0f), 1024 * 512);
	// Row 511, column 1023 is index 524287, the last pixel. Both source colours have an alpha
	// below one, so the copy can be opaque only if alpha is forced.
	Pixels[1024 * 511 + 1023] = FLinearColor(0.0f, 0.0f, 1.0f, 0.25f);
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->WritePixels(FIntRect(0, 0, 1024, 512), Pixels));

	UTexture2D* Texture = Manager()->CreateTextureFromCapture();
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 1024);
	EXPECT_EQ(Texture->GetSizeY(), 512);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
	FTexture2DMipMap& Mip = Texture->PlatformData->Mips[0];
	const auto* Texels = static_cast<const uint8*>(Mip.BulkData.Lock(LOCK_READ_ONLY));
	ASSERT_NE(Texels, nullptr);
	bool bOpaque = true;
	for (int32 Index = 0; Index < 1024 * 512; ++Index) bOpaque = bOpaque && Texels[Index * 4 + 3] == 255;
	EXPECT_TRUE(bOpaque);
	// Texels are stored blue, green, red, alpha. The red first pixel therefore has 0 in byte 0 and
	// 255 in byte 2, and the blue last pixel has them the other way round.
	EXPECT_EQ(Texels[0], 0);
	EXPECT_EQ(Texels[2], 255);
	const int32 Last = (1024 * 512 - 1) * 4;
	EXPECT_EQ(Texels[Last + 0], 255);
	EXPECT_EQ(Texels[Last + 2], 0);
	// The lock is released before the next capture texture is made; Texels must not be read after
	// this.
	Mip.BulkData.Unlock();
	// Each call makes a new texture, so an earlier one is not overwritten.
	EXPECT_NE(Manager()->CreateTextureFromCapture(), Texture);

	// A target whose size changed cannot be read as the capture's rectangle.
	Target->InitAutoFormat(16, 16);
	EXPECT_EQ(Manager()->CreateTextureFromCapture(), nullptr);
}
