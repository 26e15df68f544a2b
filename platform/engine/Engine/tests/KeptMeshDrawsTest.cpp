#include "Components/PrimitiveComponent.h"
#include "Materials/MaterialRenderProxy.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/UniformBuffer.h"
#include "Rendering/ViewCulling.h"
#include "WorldFixture.h"

#include <vector>

namespace
{
// What the kept proxies draw: how many batches (one of them rejected, as
// it has no vertex factory), read when their draws are made.
int32 GBatchesPerProxy = 1;

// A proxy keeping its draws that counts how often it is asked for them.
class FKeptTestProxy : public FPrimitiveSceneProxy
{
public:
	FKeptTestProxy(const UPrimitiveComponent* Component, int32& InAsked, bool bKeep, bool bFollowMoves)
		: FPrimitiveSceneProxy(Component), Asked(InAsked)
	{
		if (bKeep) SetKeepsMeshDraws();
		if (bFollowMoves) SetKeptDrawsFollowMoves();
	}
	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector& Collector) const override
	{
		if (!(VisibilityMap & 1u)) return;
		++Asked;
		static const FLocalVertexFactory Factory;
		static const FMaterialRenderProxy Material(nullptr, false, false);
		for (int32 Batch = 0; Batch < GBatchesPerProxy; ++Batch)
		{
			FMeshBatch& Mesh = Collector.AllocateMesh();
			Mesh.VertexFactory = Batch == 1 ? nullptr : &Factory;
			Mesh.MaterialRenderProxy = &Material;
			Mesh.Elements[0].NumPrimitives = static_cast<uint32>(Batch + 1);
			Mesh.Elements[0].PrimitiveUniformBuffer = GetUniformBuffer();
			Mesh.ReverseCulling = IsLocalToWorldDeterminantNegative();
			Collector.AddMesh(0, Mesh);
		}
	}

private:
	int32& Asked;
};

class UKeptTestComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UKeptTestComponent, UPrimitiveComponent)

public:
	FPrimitiveSceneProxy* CreateSceneProxy() override { return new FKeptTestProxy(this, Asked, bKeep, bFollowMoves); }
	int32 Asked = 0;
	bool bKeep = true;
	bool bFollowMoves = false;
};
DEFINE_UCLASS(UKeptTestComponent)

class AKeptTestActor : public AActor
{
	GENERATED_BODY(AKeptTestActor, AActor)

public:
	AKeptTestActor()
	{
		Mesh = CreateDefaultSubobject<UKeptTestComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UKeptTestComponent* Mesh = nullptr;
};
DEFINE_UCLASS(AKeptTestActor)

// Per batch of the last frame: the x of its primitive's placement and its primitive count.
std::vector<std::pair<float, uint32>> LastFrame(const UWorld& World)
{
	std::vector<std::pair<float, uint32>> Drawn;
	for (const FMeshBatchAndRelevance& Batch : World.GetLastFrameDraws()->GetMeshBatches(0))
	{
		const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Batch.Mesh.Elements[0].PrimitiveUniformBuffer);
		Drawn.emplace_back(Parameters ? Parameters->LocalToWorld.M[3][0] : -1.0f, Batch.Mesh.Elements[0].NumPrimitives);
	}
	return Drawn;
}

class KeptMeshDrawsTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		BeginPlay();
		GBatchesPerProxy = 1;
	}
	void TearDown() override
	{
		GBatchesPerProxy = 1;
		WorldTest::TearDown();
	}
	void Frame()
	{
		World->Tick(0.1f);
		FlushRenderingCommands();
	}
};

// In front of the default view (the origin, looking along +X).
TEST_F(KeptMeshDrawsTest, DrawsAreMadeOnceAndAgainOnlyWhenTheProxyMovesIsMadeAgainOrTheyGoStale)
{
	AKeptTestActor* Kept = Spawn<AKeptTestActor>(FVector(100.0f, 0.0f, 0.0f));
	AKeptTestActor* Asked = Spawn<AKeptTestActor>(FVector(200.0f, 0.0f, 0.0f));
	Asked->Mesh->bKeep = false;
	Asked->Mesh->MarkRenderStateDirty();
	Frame();
	Frame();
	Frame();
	EXPECT_EQ(Kept->Mesh->Asked, 1);
	EXPECT_EQ(Asked->Mesh->Asked, 3);
	using FDrawn = std::vector<std::pair<float, uint32>>;
	EXPECT_EQ(LastFrame(*World), (FDrawn{{100.0f, 1}, {200.0f, 1}}));

	// Out of view and back: the draws kept are drawn again.
	Kept->SetActorLocation(FVector(-100.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(LastFrame(*World), (FDrawn{{200.0f, 1}}));
	Kept->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(Kept->Mesh->Asked, 3) << "made again for each move";
	EXPECT_EQ(LastFrame(*World), (FDrawn{{150.0f, 1}, {200.0f, 1}}));

	// Hidden, it is not in the kept scene; shown, its new proxy makes its draws.
	Kept->SetActorHiddenInGame(true);
	Frame();
	EXPECT_EQ(LastFrame(*World), (FDrawn{{200.0f, 1}}));
	Kept->SetActorHiddenInGame(false);
	Frame();
	Frame();
	EXPECT_EQ(Kept->Mesh->Asked, 4);

	// What the draws read changed: each kept proxy makes them again, once.
	GBatchesPerProxy = 3;
	FSceneInterface::GetDefault().MarkKeptDrawsStale();
	Frame();
	Frame();
	EXPECT_EQ(Kept->Mesh->Asked, 5);
	EXPECT_EQ(LastFrame(*World), (FDrawn{{150.0f, 1}, {150.0f, 3}, {200.0f, 1}, {200.0f, 3}}));
	EXPECT_EQ(World->GetLastFrameDraws()->GetNumRejectedMeshes(), 2) << "the kept rejection counts as the asked one";
}

// A proxy whose kept draws follow its moves is asked again only when it is
// made again or the draws go stale; its draws show every placement, mirrored
// ones culled the other way, also when it moves and is made again between frames.
TEST_F(KeptMeshDrawsTest, DrawsThatFollowMovesAreBroughtToEachPlacementWithoutAskingAgain)
{
	AKeptTestActor* Follows = Spawn<AKeptTestActor>(FVector(100.0f, 0.0f, 0.0f));
	Follows->Mesh->bFollowMoves = true;
	Follows->Mesh->MarkRenderStateDirty();
	Frame();
	ASSERT_EQ(Follows->Mesh->Asked, 1);
	const auto Drawn = [this] {
		std::vector<std::pair<float, bool>> Result;
		for (const FMeshBatchAndRelevance& Batch : World->GetLastFrameDraws()->GetMeshBatches(0))
		{
			const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Batch.Mesh.Elements[0].PrimitiveUniformBuffer);
			Result.emplace_back(Parameters ? Parameters->LocalToWorld.M[3][0] : -1.0f, Batch.Mesh.ReverseCulling);
		}
		return Result;
	};
	using FDrawn = std::vector<std::pair<float, bool>>;
	Follows->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(Drawn(), (FDrawn{{150.0f, false}}));
	Follows->SetActorLocation(FVector(160.0f, 0.0f, 0.0f));
	Follows->SetActorLocation(FVector(170.0f, 0.0f, 0.0f));
	Follows->GetRootComponent()->SetWorldScale3D(FVector(-1.0f, 1.0f, 1.0f));
	Frame();
	EXPECT_EQ(Drawn(), (FDrawn{{170.0f, true}}));
	EXPECT_EQ(Follows->Mesh->Asked, 1) << "moves only";

	// Made again, then moved, before the next frame: its new draws are asked for.
	GBatchesPerProxy = 2;
	Follows->Mesh->RecreateRenderState_Concurrent();
	Follows->SetActorLocation(FVector(120.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(Follows->Mesh->Asked, 2);
	EXPECT_EQ(Drawn(), (FDrawn{{120.0f, true}})) << "the second batch rejected";
	Follows->SetActorLocation(FVector(130.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(Follows->Mesh->Asked, 2);
	EXPECT_EQ(Drawn(), (FDrawn{{130.0f, true}}));
}

// The frame's record refers to the draws the scene keeps; one that somebody
// holds keeps what it showed while the scene changes, and after it goes.
TEST_F(KeptMeshDrawsTest, AHeldRecordStaysAsItWasWhileTheKeptDrawsChangeAndAfterTheWorldGoes)
{
	AKeptTestActor* First = Spawn<AKeptTestActor>(FVector(100.0f, 0.0f, 0.0f));
	Spawn<AKeptTestActor>(FVector(200.0f, 0.0f, 0.0f));
	Frame();
	using FDrawn = std::vector<std::pair<float, uint32>>;
	const TSharedPtr<const FMeshElementCollector, ESPMode::ThreadSafe> Held = World->GetLastFrameDraws();
	const auto Read = [](const FMeshElementCollector& Record) {
		FDrawn Drawn;
		for (const FMeshBatchAndRelevance& Batch : Record.GetMeshBatches(0))
		{
			const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Batch.Mesh.Elements[0].PrimitiveUniformBuffer);
			Drawn.emplace_back(Parameters ? Parameters->LocalToWorld.M[3][0] : -1.0f, Batch.Mesh.Elements[0].NumPrimitives);
		}
		return Drawn;
	};
	ASSERT_EQ(Read(*Held), (FDrawn{{100.0f, 1}, {200.0f, 1}}));

	First->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
	GBatchesPerProxy = 3;
	FSceneInterface::GetDefault().MarkKeptDrawsStale();
	Frame();
	First->Destroy();
	Frame();
	EXPECT_EQ(Read(*Held), (FDrawn{{100.0f, 1}, {200.0f, 1}}));
	EXPECT_EQ(LastFrame(*World), (FDrawn{{200.0f, 1}, {200.0f, 3}}));

	const TSharedPtr<const FMeshElementCollector, ESPMode::ThreadSafe> Last = World->GetLastFrameDraws();
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	EXPECT_EQ(Read(*Last), (FDrawn{{200.0f, 1}, {200.0f, 3}}));
	EXPECT_EQ(Read(*Held), (FDrawn{{100.0f, 1}, {200.0f, 1}}));
}

// The kept scene also changes between frames (a picture culls it) and a
// frame may leave it as it was: a held record, or the world's last one,
// keeps what it showed whenever the kept draws change afterwards.
TEST_F(KeptMeshDrawsTest, ARecordStaysAsItWasWhenTheKeptDrawsChangeFramesOrAPictureLater)
{
	using FDrawn = std::vector<std::pair<float, uint32>>;
	const auto Read = [](const FMeshElementCollector& Record) {
		FDrawn Drawn;
		for (const FMeshBatchAndRelevance& Batch : Record.GetMeshBatches(0))
		{
			const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Batch.Mesh.Elements[0].PrimitiveUniformBuffer);
			Drawn.emplace_back(Parameters ? Parameters->LocalToWorld.M[3][0] : -1.0f, Batch.Mesh.Elements[0].NumPrimitives);
		}
		return Drawn;
	};
	const struct
	{
		const char* Name;
		// Held by the test, with an unchanged frame after it; else the world's last, with a picture after it.
		bool bHeld;
	} Cases[] = {{"held, a frame unchanged", true}, {"the world's last, a picture", false}};
	for (const auto& Case : Cases)
	{
		AKeptTestActor* First = Spawn<AKeptTestActor>(FVector(100.0f, 0.0f, 0.0f));
		AKeptTestActor* Second = Spawn<AKeptTestActor>(FVector(200.0f, 0.0f, 0.0f));
		GBatchesPerProxy = 1;
		Frame();
		TSharedPtr<const FMeshElementCollector, ESPMode::ThreadSafe> Record;
		if (Case.bHeld)
		{
			Record = World->GetLastFrameDraws();
			Frame();
		}
		GBatchesPerProxy = 3;
		FSceneInterface::GetDefault().MarkKeptDrawsStale();
		First->Destroy();
		if (Case.bHeld)
		{
			Frame();
		}
		else
		{
			TArray<int32> Seen;
			World->CullKeptScene(FFrameCulling::ForPlayerCamera(nullptr), Seen);
			Record = World->GetLastFrameDraws();
		}
		EXPECT_EQ(Read(*Record), (FDrawn{{100.0f, 1}, {200.0f, 1}})) << Case.Name;
		Record.Reset();
		Second->Destroy();
		Frame();
	}
}

// A render thread draws the proxies there, frame by frame, as it always did.
TEST_F(KeptMeshDrawsTest, WithARenderThreadEveryProxyIsAskedOnIt)
{
	AKeptTestActor* Kept = Spawn<AKeptTestActor>(FVector(100.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(Kept->Mesh->Asked, 1);
	StartRenderingThread();
	Frame();
	Frame();
	StopRenderingThread();
	EXPECT_EQ(Kept->Mesh->Asked, 3);
	EXPECT_EQ(LastFrame(*World), (std::vector<std::pair<float, uint32>>{{100.0f, 1}}));
	Frame();
	Frame();
	EXPECT_EQ(Kept->Mesh->Asked, 4) << "kept again once back on this thread";
}
}
