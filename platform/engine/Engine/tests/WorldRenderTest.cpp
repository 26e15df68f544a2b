/*
 * Puts one component through whole world ticks and checks when its render proxy is created,
 * updated in place, drawn and deleted. The component lends its own atomic counters to each proxy
 * it creates, so a test can still read draws and live proxies from the component after a proxy is
 * gone. Most steps change the component, tick the world and then compare the counts. The steps
 * that start the rendering thread also flush it before they read anything, and stop it at the end.
 */
#include "Components/PrimitiveComponent.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/UniformBuffer.h"
#include "WorldFixture.h"

#include <atomic>

namespace
{
// A proxy that counts the frames it is asked to draw in.
class FCountingProxy : public FPrimitiveSceneProxy
{
public:
	FCountingProxy(const UPrimitiveComponent* Component, std::atomic<int32>& InDraws, std::atomic<int32>& InAlive)
		: FPrimitiveSceneProxy(Component), Draws(InDraws), Alive(InAlive)
	{
		++Alive;
	}
	~FCountingProxy() override { --Alive; }
	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector&) const override
	{
		// Bit 0 stands for the first view, so one call adds at most one draw: a map of 3 adds one,
		// a map of 2 adds none.
		if (VisibilityMap & 1u) ++Draws;
	}

private:
	// Counted on the render thread too.
	std::atomic<int32>& Draws;
	// Refers to a counter inside the component, which must therefore outlive its proxies: the
	// destructor still writes here.
	std::atomic<int32>& Alive;
};

class URenderTestComponent : public UPrimitiveComponent
{
	GENERATED_BODY(URenderTestComponent, UPrimitiveComponent)

public:
	FPrimitiveSceneProxy* CreateSceneProxy() override
	{
		++Created;
		return new FCountingProxy(this, Draws, Alive);
	}
	// Not atomic, unlike the two counters below, so proxies must be created on the thread that
	// reads this.
	int32 Created = 0;
	std::atomic<int32> Draws{0};
	std::atomic<int32> Alive{0};
};
DEFINE_UCLASS(URenderTestComponent)

class ARenderTestActor : public AActor
{
	GENERATED_BODY(ARenderTestActor, AActor)

public:
	ARenderTestActor()
	{
		Mesh = CreateDefaultSubobject<URenderTestComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	URenderTestComponent* Mesh = nullptr;
};
DEFINE_UCLASS(ARenderTestActor)

class WorldRenderTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		BeginPlay();
		Actor = Spawn<ARenderTestActor>();
		// The tests count from the state after this tick: one proxy created and one frame drawn.
		World->Tick(0.1f);
	}
	ARenderTestActor* Actor = nullptr;
};

TEST_F(WorldRenderTest, ProxiesAreMadeAgainOnceAtTheEndOfAFrameThatChangedThem)
{
	URenderTestComponent* Mesh = Actor->Mesh;
	EXPECT_EQ(Mesh->Created, 1);
	EXPECT_EQ(Mesh->Draws, 1);
	ASSERT_TRUE(World->GetLastFrameDraws().IsValid());
	EXPECT_EQ(World->GetLastFrameDraws()->GetNumViews(), 1);

	Mesh->SetRenderCustomDepth(true);
	Mesh->SetCustomDepthStencilValue(7);
	// The setters only mark the component. The proxy is replaced during the next tick, once for
	// both changes, so the count goes from 1 to 2 and not to 3.
	EXPECT_EQ(Mesh->Created, 1);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, 2);
	EXPECT_EQ(Mesh->Alive, 1);
	EXPECT_TRUE(Mesh->SceneProxy->ShouldRenderCustomDepth());
	EXPECT_EQ(Mesh->SceneProxy->GetCustomDepthStencilValue(), 7);
	// The same values again change nothing.
	Mesh->SetCustomDepthStencilValue(7);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, 2);
	// One draw from the tick in SetUp and one from each of the two ticks here.
	EXPECT_EQ(Mesh->Draws, 3);
}

TEST_F(WorldRenderTest, HiddenComponentsAndActorsHaveNoProxyAndAreNotDrawn)
{
	URenderTestComponent* Mesh = Actor->Mesh;
	Mesh->SetVisibility(false);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->SceneProxy, nullptr);
	EXPECT_EQ(Mesh->Alive, 0);
	Mesh->SetVisibility(true);
	Actor->SetActorHiddenInGame(true);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->SceneProxy, nullptr);
	// Read after the hidden frames, so the check below sees just the one frame in which the actor
	// is shown again.
	const int32 Draws = Mesh->Draws.load();
	Actor->SetActorHiddenInGame(false);
	World->Tick(0.1f);
	EXPECT_NE(Mesh->SceneProxy, nullptr);
	EXPECT_EQ(Mesh->Draws, Draws + 1);

	// Unregistering drops the proxy at once, without waiting for a tick.
	Mesh->UnregisterComponent();
	EXPECT_EQ(Mesh->SceneProxy, nullptr);
	EXPECT_EQ(Mesh->Alive, 0);
}

TEST_F(WorldRenderTest, AComponentUnregisteredWhileListedIsLeftOutAndListedAnewWhenMarkedAgain)
{
	ARenderTestActor* Other = Spawn<ARenderTestActor>();
	World->Tick(0.1f);
	URenderTestComponent* Mesh = Actor->Mesh;
	const int32 MeshCreated = Mesh->Created;
	const int32 OtherCreated = Other->Mesh->Created;

	Mesh->SetCustomDepthStencilValue(3);
	Other->Mesh->SetCustomDepthStencilValue(3);
	// Mesh is already marked for a new proxy when it leaves the world. The tick must pass over it
	// and still serve Other, which was marked after it.
	Mesh->UnregisterComponent();
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, MeshCreated);
	EXPECT_EQ(Other->Mesh->Created, OtherCreated + 1);

	// Back in the world and changed again within one frame: made once.
	Mesh->RegisterComponent();
	Mesh->SetCustomDepthStencilValue(4);
	Mesh->UnregisterComponent();
	Mesh->RegisterComponent();
	Mesh->SetCustomDepthStencilValue(5);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Alive, 1);
	EXPECT_EQ(Mesh->SceneProxy->GetCustomDepthStencilValue(), 5);
	// A quiet tick after this must create nothing, which shows that no second entry for Mesh was
	// left behind.
	const int32 Created = Mesh->Created;
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, Created);
}

TEST_F(WorldRenderTest, AMovedProxyTakesTheNewPlacementInPlaceUnlessARenderThreadMayReadIt)
{
	URenderTestComponent* Mesh = Actor->Mesh;
	const FPrimitiveSceneProxy* Proxy = Mesh->SceneProxy;
	ASSERT_NE(Proxy, nullptr);
	// Holding this reference keeps the old buffer alive, so its address cannot be reused and
	// comparing the pointers below is meaningful.
	const TUniformBufferRef<FPrimitiveUniformShaderParameters> Before = Proxy->GetUniformBuffer();
	Mesh->SetWorldLocation(FVector(10.0f, 20.0f, 30.0f));
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, 1);
	EXPECT_EQ(Mesh->SceneProxy, Proxy);
	EXPECT_EQ(Proxy->GetLocalToWorld(), Mesh->GetComponentTransform().ToMatrixWithScale());
	EXPECT_EQ(Proxy->GetBounds(), Mesh->Bounds);
	EXPECT_NE(Proxy->GetUniformBuffer().GetReference(), Before.GetReference());
	const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Proxy->GetUniformBuffer().GetReference());
	ASSERT_NE(Parameters, nullptr);
	EXPECT_EQ(Parameters->LocalToWorld, Proxy->GetLocalToWorld());
	// No proxy takes the mobility: changing it keeps the proxy.
	Mesh->SetMobility(EComponentMobility::Static);
	World->Tick(0.1f);
	Mesh->SetMobility(EComponentMobility::Movable);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, 1);

	// Moved and changed in one frame: made again once, where it now is.
	Mesh->SetWorldLocation(FVector(40.0f, 0.0f, 0.0f));
	Mesh->SetRenderCustomDepth(true);
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->Created, 2);
	EXPECT_EQ(Mesh->SceneProxy->GetLocalToWorld(), Mesh->GetComponentTransform().ToMatrixWithScale());

	// Moved while hidden: still no proxy; shown again, it is made where the component is.
	Mesh->SetVisibility(false);
	World->Tick(0.1f);
	Mesh->SetWorldLocation(FVector(0.0f, 50.0f, 0.0f));
	World->Tick(0.1f);
	EXPECT_EQ(Mesh->SceneProxy, nullptr);
	Mesh->SetVisibility(true);
	World->Tick(0.1f);
	ASSERT_NE(Mesh->SceneProxy, nullptr);
	EXPECT_EQ(Mesh->SceneProxy->GetLocalToWorld(), Mesh->GetComponentTransform().ToMatrixWithScale());

	// With the thread running, a queued frame may still read the old proxy, so a move creates a
	// new one instead of writing into it.
	StartRenderingThread();
	// Hiding and showing has already added to the count, so only the difference is checked.
	const int32 Created = Mesh->Created;
	Mesh->SetWorldLocation(FVector(0.0f, 0.0f, 60.0f));
	World->Tick(0.1f);
	FlushRenderingCommands();
	EXPECT_EQ(Mesh->Created, Created + 1);
	EXPECT_EQ(Mesh->SceneProxy->GetLocalToWorld(), Mesh->GetComponentTransform().ToMatrixWithScale());
	StopRenderingThread();
}

TEST_F(WorldRenderTest, WithARenderThreadTheFramesAreDrawnThereAndOldProxiesGoAfterThem)
{
	URenderTestComponent* Mesh = Actor->Mesh;
	StartRenderingThread();
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		// A new proxy every frame: the old one is deleted behind the frames that drew it.
		Mesh->MarkRenderStateDirty();
		World->Tick(0.1f);
	}
	// Draws and deletions happen on the rendering thread. Without this wait Draws could be too low
	// and Alive too high.
	FlushRenderingCommands();
	// One proxy from SetUp plus one for each of the five frames; the draws add up the same way,
	// and five of the six proxies are deleted by now.
	EXPECT_EQ(Mesh->Created, 6);
	EXPECT_EQ(Mesh->Draws, 6);
	EXPECT_EQ(Mesh->Alive, 1);
	StopRenderingThread();
}
}
