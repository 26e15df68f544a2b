#include "Components/PrimitiveComponent.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/ViewCulling.h"
#include "WorldFixture.h"

#include <vector>

namespace
{
FBoxSphereBounds PointAt(const FVector& Location)
{
	return FBoxSphereBounds(Location, FVector::ZeroVector, 0.0f);
}

// The camera at the origin looking along +X, 90 degrees wide, square: the
// mono view sees |Y| <= X and |Z| <= X; each eye the same from 3.2 to its side.
TEST(ViewCullingTest, StereoSeesWhatEitherEyeSeesAtTheEdgesOfTheView)
{
	const FFrameCulling Mono = FFrameCulling::ForCamera(FVector::ZeroVector, FRotator::ZeroRotator, 90.0f, 1.0f, false);
	const FFrameCulling Stereo = FFrameCulling::ForCamera(FVector::ZeroVector, FRotator::ZeroRotator, 90.0f, 1.0f, true);
	ASSERT_EQ(Stereo.GetFrustums().Num(), 2);
	struct Case
	{
		const char* Name;
		FBoxSphereBounds Bounds;
		bool bMono;
		bool bStereo;
	};
	const Case Cases[] = {
		{"ahead", PointAt(FVector(100.0f, 0.0f, 0.0f)), true, true},
		{"behind", PointAt(FVector(-100.0f, 0.0f, 0.0f)), false, false},
		{"on the left edge", PointAt(FVector(10.0f, -10.0f, 0.0f)), true, true},
		{"past the left edge, seen by the left eye", PointAt(FVector(10.0f, -12.0f, 0.0f)), false, true},
		{"past the right edge, seen by the right eye", PointAt(FVector(10.0f, 12.0f, 0.0f)), false, true},
		{"past either eye's edge", PointAt(FVector(10.0f, -13.5f, 0.0f)), false, false},
		{"above the view", PointAt(FVector(10.0f, 0.0f, 10.5f)), false, false},
		{"a box reaching into the view", FBoxSphereBounds(FVector(10.0f, -20.0f, 0.0f), FVector(1.0f, 10.5f, 1.0f), 11.0f), true, true},
		{"a box around the eye", FBoxSphereBounds(FVector(-5.0f, 0.0f, 0.0f), FVector(6.0f, 6.0f, 6.0f), 11.0f), true, true},
	};
	for (const Case& Each : Cases)
	{
		SCOPED_TRACE(Each.Name);
		EXPECT_EQ(Mono.IsSeen(Each.Bounds), Each.bMono);
		EXPECT_EQ(Stereo.IsSeen(Each.Bounds), Each.bStereo);
	}
}

TEST(ViewCullingTest, TheViewTurnsWithTheCameraAndAWideViewSeesEverything)
{
	const FFrameCulling Left = FFrameCulling::ForCamera(FVector(0.0f, 0.0f, 50.0f), FRotator(0.0f, -90.0f, 0.0f), 60.0f, 16.0f / 9.0f, false);
	EXPECT_TRUE(Left.IsSeen(PointAt(FVector(0.0f, -100.0f, 50.0f))));
	EXPECT_FALSE(Left.IsSeen(PointAt(FVector(100.0f, 0.0f, 50.0f))));
	const FFrameCulling Wide = FFrameCulling::ForCamera(FVector::ZeroVector, FRotator::ZeroRotator, 180.0f, 1.0f, false);
	EXPECT_TRUE(Wide.IsSeen(PointAt(FVector(-100.0f, 0.0f, 0.0f))));
}

// A proxy that counts the frames that draw it.
class FCullingTestProxy : public FPrimitiveSceneProxy
{
public:
	FCullingTestProxy(const UPrimitiveComponent* Component, int32& InDraws, bool bDrawsNothing) : FPrimitiveSceneProxy(Component), Draws(InDraws)
	{
		if (bDrawsNothing) SetDrawsNothing();
	}
	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector&) const override
	{
		if (VisibilityMap & 1u) ++Draws;
	}

private:
	int32& Draws;
};

class UCullingTestComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UCullingTestComponent, UPrimitiveComponent)

public:
	FPrimitiveSceneProxy* CreateSceneProxy() override { return new FCullingTestProxy(this, Draws, bDrawsNothing); }
	int32 Draws = 0;
	bool bDrawsNothing = false;
};
DEFINE_UCLASS(UCullingTestComponent)

class ACullingTestActor : public AActor
{
	GENERATED_BODY(ACullingTestActor, AActor)

public:
	ACullingTestActor()
	{
		Mesh = CreateDefaultSubobject<UCullingTestComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UCullingTestComponent* Mesh = nullptr;
};
DEFINE_UCLASS(ACullingTestActor)

class WorldCullingTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		BeginPlay();
	}
};

// Without a player the frame looks from the origin along +X.
TEST_F(WorldCullingTest, OnlyWhatTheViewSeesIsDrawnAndAMoveIntoTheViewDrawsIt)
{
	ACullingTestActor* Ahead = Spawn<ACullingTestActor>(FVector(500.0f, 0.0f, 0.0f));
	ACullingTestActor* Behind = Spawn<ACullingTestActor>(FVector(-500.0f, 0.0f, 0.0f));
	World->Tick(0.1f);
	ASSERT_NE(Behind->Mesh->SceneProxy, nullptr) << "out of view, but still made";
	EXPECT_EQ(Ahead->Mesh->Draws, 1);
	EXPECT_EQ(Behind->Mesh->Draws, 0);
	Behind->SetActorLocation(FVector(300.0f, 100.0f, 0.0f));
	World->Tick(0.1f);
	EXPECT_EQ(Ahead->Mesh->Draws, 2);
	EXPECT_EQ(Behind->Mesh->Draws, 1);
}

TEST_F(WorldCullingTest, AProxyThatDrawsNothingIsPassedByInView)
{
	ACullingTestActor* Empty = Spawn<ACullingTestActor>(FVector(500.0f, 0.0f, 0.0f));
	ACullingTestActor* Drawn = Spawn<ACullingTestActor>(FVector(600.0f, 0.0f, 0.0f));
	Empty->Mesh->bDrawsNothing = true;
	World->Tick(0.1f);
	ASSERT_NE(Empty->Mesh->SceneProxy, nullptr);
	EXPECT_EQ(Empty->Mesh->Draws, 0);
	EXPECT_EQ(Drawn->Mesh->Draws, 1);
}

TEST_F(WorldCullingTest, AProxysBufferIsKeptUntilItMovesAndThenShowsTheNewPlace)
{
	ACullingTestActor* Actor = Spawn<ACullingTestActor>(FVector(500.0f, 0.0f, 0.0f));
	World->Tick(0.1f);
	const FPrimitiveSceneProxy* Proxy = Actor->Mesh->SceneProxy;
	ASSERT_NE(Proxy, nullptr);
	const FRHIUniformBuffer* First = Proxy->GetUniformBuffer().GetReference();
	EXPECT_EQ(Proxy->GetUniformBuffer().GetReference(), First) << "the same buffer for every draw until it moves";

	Actor->SetActorLocation(FVector(700.0f, 20.0f, 0.0f));
	World->Tick(0.1f);
	const FPrimitiveSceneProxy* Moved = Actor->Mesh->SceneProxy;
	ASSERT_NE(Moved, nullptr);
	const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Moved->GetUniformBuffer());
	ASSERT_NE(Parameters, nullptr);
	EXPECT_TRUE(Near(Parameters->LocalToWorld.GetOrigin(), FVector(700.0f, 20.0f, 0.0f)));
	EXPECT_TRUE(Near(Parameters->WorldToLocal.GetOrigin(), FVector(-700.0f, -20.0f, 0.0f)));

	// A proxy moved in place takes a new buffer too.
	FPrimitiveSceneProxy Direct(Actor->Mesh);
	ASSERT_NE(Direct.GetUniformBuffer().GetReference(), nullptr);
	Direct.SetTransform(FTranslationMatrix(FVector(1.0f, 2.0f, 3.0f)), Direct.GetBounds(), Direct.GetLocalBounds());
	const auto* After = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Direct.GetUniformBuffer());
	ASSERT_NE(After, nullptr);
	EXPECT_TRUE(Near(After->LocalToWorld.GetOrigin(), FVector(1.0f, 2.0f, 3.0f)));
	EXPECT_TRUE(Near(After->WorldToLocal.GetOrigin(), FVector(-1.0f, -2.0f, -3.0f)));
}

// A proxy that notes the order in which the frames draw it.
class FOrderTestProxy : public FPrimitiveSceneProxy
{
public:
	FOrderTestProxy(const UPrimitiveComponent* Component, std::vector<const FPrimitiveSceneProxy*>& InDrawn)
		: FPrimitiveSceneProxy(Component), Drawn(InDrawn)
	{
	}
	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector&) const override
	{
		if (VisibilityMap & 1u) Drawn.push_back(this);
	}

private:
	std::vector<const FPrimitiveSceneProxy*>& Drawn;
};

// A box of its own size, drawn by a proxy that notes its draws.
class UOrderTestComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UOrderTestComponent, UPrimitiveComponent)

public:
	FPrimitiveSceneProxy* CreateSceneProxy() override { return new FOrderTestProxy(this, *Drawn); }
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
	}
	std::vector<const FPrimitiveSceneProxy*>* Drawn = nullptr;
	FVector Extent = FVector::ZeroVector;
};
DEFINE_UCLASS(UOrderTestComponent)

class AOrderTestActor : public AActor
{
	GENERATED_BODY(AOrderTestActor, AActor)
};
DEFINE_UCLASS(AOrderTestActor)

class WorldCullingOrderTest : public WorldCullingTest
{
protected:
	UOrderTestComponent* Add(const FVector& Location, const FVector& Extent)
	{
		AOrderTestActor* Actor = Spawn<AOrderTestActor>();
		UOrderTestComponent* Box = NewObject<UOrderTestComponent>(Actor);
		Box->Drawn = &Drawn;
		Box->Extent = Extent;
		Actor->SetRootComponent(Box);
		Box->RegisterComponent();
		Box->SetWorldLocation(Location);
		return Box;
	}
	FVector Somewhere()
	{
		State = State * 6364136223846793005ull + 1442695040888963407ull;
		const auto Next = [this](float Low, float High) {
			State = State * 6364136223846793005ull + 1442695040888963407ull;
			return Low + (High - Low) * static_cast<float>(State >> 40) / static_cast<float>(1ull << 24);
		};
		return FVector(Next(-400.0f, 400.0f), Next(-400.0f, 400.0f), Next(-100.0f, 100.0f));
	}
	// What a pass over every scene primitive in list order draws.
	std::vector<const FPrimitiveSceneProxy*> EveryPrimitiveWalked(const FFrameCulling& Culling) const
	{
		TArray<const FPrimitiveSceneProxy*> Seen;
		Culling.GatherSeenProxies(World->GetScenePrimitives(), Seen);
		std::vector<const FPrimitiveSceneProxy*> Shown;
		for (const FPrimitiveSceneProxy* Proxy : Seen)
		{
			if (Proxy->IsShown(nullptr)) Shown.push_back(Proxy);
		}
		return Shown;
	}
	std::vector<const FPrimitiveSceneProxy*> DrawFrame()
	{
		Drawn.clear();
		World->Tick(0.1f);
		FlushRenderingCommands();
		return Drawn;
	}

	std::vector<const FPrimitiveSceneProxy*> Drawn;
	uint64 State = 977;
};

// The frame culls through the world's index; it must draw what a walk over
// the list draws, in the list's order, however the primitives changed.
TEST_F(WorldCullingOrderTest, TheFrameDrawsWhatAWalkOverEveryPrimitiveDrawsInItsOrder)
{
	const FFrameCulling View = FFrameCulling::ForPlayerCamera(nullptr);
	std::vector<UOrderTestComponent*> Boxes;
	// Enough in view that they are sorted by digits.
	for (int32 Index = 0; Index < 1600; ++Index) Boxes.push_back(Add(Somewhere(), FVector(static_cast<float>(Index % 7) * 5.0f)));
	const std::vector<const FPrimitiveSceneProxy*> First = DrawFrame();
	EXPECT_GT(First.size(), 300u);
	EXPECT_LT(First.size(), 1400u);
	EXPECT_EQ(First, EveryPrimitiveWalked(View));

	for (int32 Step = 0; Step < 6; ++Step)
	{
		SCOPED_TRACE(Step);
		for (size_t Index = Step; Index < Boxes.size(); Index += 5)
		{
			UOrderTestComponent*& Box = Boxes[Index];
			switch ((Index + Step) % 4)
			{
			case 0:
				Box->SetWorldLocation(Somewhere());
				break;
			case 1:
				Box->SetVisibility(!Box->IsVisible());
				break;
			case 2:
				// Gone, and a new one in its place (later in the list).
				Box->UnregisterComponent();
				Box = Add(Somewhere(), FVector(10.0f));
				break;
			default:
				// Out of the view and back in again, across frames.
				Box->SetWorldLocation(FVector(-1000.0f, 0.0f, 0.0f));
				break;
			}
		}
		// The frame first: it brings the proxies up to date.
		const std::vector<const FPrimitiveSceneProxy*> Frame = DrawFrame();
		EXPECT_EQ(Frame, EveryPrimitiveWalked(View));
	}
}

// A primitive marked for destruction lets go of its proxy at once, and the
// frames draw what a walk over the list that skips such primitives draws:
// through the index (while the frames see little) and by the walk over the
// list (once they see much).
TEST_F(WorldCullingOrderTest, APrimitiveMarkedForDestructionIsNotDrawn)
{
	const FFrameCulling View = FFrameCulling::ForPlayerCamera(nullptr);
	std::vector<UOrderTestComponent*> Boxes;
	// Mostly behind the camera first; then many more ahead of it.
	for (int32 Index = 0; Index < 400; ++Index) Boxes.push_back(Add(Somewhere() - FVector(150.0f, 0.0f, 0.0f), FVector(3.0f)));
	DrawFrame();
	for (size_t Index = 0; Index < Boxes.size(); Index += 3)
	{
		Boxes[Index]->MarkPendingKill();
		EXPECT_EQ(Boxes[Index]->SceneProxy, nullptr);
	}
	for (int32 Frame = 0; Frame < 4; ++Frame)
	{
		SCOPED_TRACE(Frame);
		if (Frame == 2)
		{
			for (int32 Index = 0; Index < 400; ++Index) Add(FVector(400.0f, 0.0f, 0.0f) + Somewhere() * 0.25f, FVector(3.0f));
		}
		const std::vector<const FPrimitiveSceneProxy*> Drawn = DrawFrame();
		EXPECT_GT(Drawn.size(), 10u);
		EXPECT_EQ(Drawn, EveryPrimitiveWalked(View));
	}
}

// The kept scene's boxes are tested against both eyes' views: what only one
// eye sees at the edge of the other is kept.
TEST_F(WorldCullingOrderTest, BothEyesSeeThroughTheKeptSceneWhatAWalkOverTheListSees)
{
	// Along the left edge of the mono view and beyond, as far as the left eye sees.
	for (int32 Step = 0; Step <= 40; ++Step)
	{
		const float Y = -10.0f - 0.1f * static_cast<float>(Step);
		Add(FVector(10.0f, Y, 0.0f), FVector::ZeroVector);
		Add(FVector(10.0f, -Y, 0.0f), FVector::ZeroVector);
	}
	for (int32 Index = 0; Index < 200; ++Index) Add(Somewhere(), FVector(2.0f));
	DrawFrame();
	const FFrameCulling Stereo = FFrameCulling::ForCamera(FVector::ZeroVector, FRotator::ZeroRotator, 90.0f, 1.0f, true);
	TArray<int32> Seen;
	const FSceneCullingTable& Table = World->CullKeptScene(Stereo, Seen);
	TArray<const FPrimitiveSceneProxy*> ThroughTable;
	for (const int32 Entry : Seen) ThroughTable.Add(Table.GetEntryProxy(Entry));
	TArray<const FPrimitiveSceneProxy*> Walked;
	Stereo.GatherSeenProxies(World->GetScenePrimitives(), Walked);
	EXPECT_EQ(ThroughTable, Walked);
	EXPECT_GT(Walked.Num(), 2 * 20) << "the points one eye sees past the mono edge";
}
}
