/*
 * Ticks a world with two placed primitives and checks the record of draws a frame leaves behind.
 * Each actor's component makes a proxy that adds one batch, and the batch's uniform buffer carries
 * the placement, so DrawnAt can turn a record back into a list of x positions. The tests differ in
 * whether a shared pointer to the last record is kept: a held record has to stay unchanged, while
 * a free one is filled again in place.
 */
#include "Components/PrimitiveComponent.h"
#include "Materials/MaterialRenderProxy.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"
#include "Rendering/UniformBuffer.h"
#include "WorldFixture.h"

namespace
{
// A proxy drawing one batch with its own uniform buffer.
class FPlacedProxy : public FPrimitiveSceneProxy
{
public:
	explicit FPlacedProxy(const UPrimitiveComponent* Component) : FPrimitiveSceneProxy(Component) {}
	void GetDynamicMeshElements(
		const TArray<const FSceneView*>&, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector& Collector) const override
	{
		if (!(VisibilityMap & 1u)) return;
		// The collected batch keeps pointers to these two, so they have to outlive the call and
		// the record; static storage does that.
		static const FLocalVertexFactory Factory;
		static const FMaterialRenderProxy Material(nullptr, false, false);
		FMeshBatch& Mesh = Collector.AllocateMesh();
		Mesh.VertexFactory = &Factory;
		Mesh.MaterialRenderProxy = &Material;
		Mesh.Elements[0].NumPrimitives = 1;
		Mesh.Elements[0].PrimitiveUniformBuffer = GetUniformBuffer();
		Collector.AddMesh(0, Mesh);
	}
};

class UPlacedComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UPlacedComponent, UPrimitiveComponent)

public:
	FPrimitiveSceneProxy* CreateSceneProxy() override { return new FPlacedProxy(this); }
};
DEFINE_UCLASS(UPlacedComponent)

class APlacedActor : public AActor
{
	GENERATED_BODY(APlacedActor, AActor)

public:
	APlacedActor()
	{
		Mesh = CreateDefaultSubobject<UPlacedComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UPlacedComponent* Mesh = nullptr;
};
DEFINE_UCLASS(APlacedActor)

// Where each batch of the record was drawn (the x of its primitive's placement).
std::vector<float> DrawnAt(const FMeshElementCollector& Record)
{
	std::vector<float> Xs;
	for (const FMeshBatchAndRelevance& Batch : Record.GetMeshBatches(0))
	{
		// Row 3 of the matrix holds the translation, so M[3][0] is x. A batch without readable
		// parameters gives -1, which no placement here uses.
		const auto* Parameters = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(Batch.Mesh.Elements[0].PrimitiveUniformBuffer);
		Xs.push_back(Parameters ? Parameters->LocalToWorld.M[3][0] : -1.0f);
	}
	return Xs;
}

class RenderingFrameRecordTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		BeginPlay();
		// In front of the default view (the origin, looking along +X).
		First = Spawn<APlacedActor>(FVector(100.0f, 0.0f, 0.0f));
		Second = Spawn<APlacedActor>(FVector(200.0f, 0.0f, 0.0f));
		// One drawn frame, so a record exists before a test body starts.
		World->Tick(0.1f);
	}
	APlacedActor* First = nullptr;
	APlacedActor* Second = nullptr;
};

TEST_F(RenderingFrameRecordTest, ARecordSomebodyHoldsStaysAsItWasWhileLaterFramesAreDrawn)
{
	const TSharedPtr<const FMeshElementCollector, ESPMode::ThreadSafe> Held = World->GetLastFrameDraws();
	ASSERT_TRUE(Held.IsValid());
	EXPECT_EQ(DrawnAt(*Held), (std::vector<float>{100.0f, 200.0f}));

	First->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
	World->Tick(0.1f);
	Second->SetActorHiddenInGame(true);
	World->Tick(0.1f);

	// Two frames were drawn since, one with both actors and one without the second, and neither
	// may have written into the held record.
	EXPECT_EQ(DrawnAt(*Held), (std::vector<float>{100.0f, 200.0f}));
	EXPECT_EQ(DrawnAt(*World->GetLastFrameDraws()), (std::vector<float>{150.0f}));
}

TEST_F(RenderingFrameRecordTest, ARecordNobodyHoldsIsDrawnAgainWithOnlyTheNewFrame)
{
	// Only the raw address is kept: the temporary shared pointer ends with this statement, so the
	// test does not hold the record and the next frame may reuse it.
	const FMeshElementCollector* Reused = World->GetLastFrameDraws().Get();
	First->SetActorLocation(FVector(150.0f, 0.0f, 0.0f));
	Second->SetActorHiddenInGame(true);
	World->Tick(0.1f);
	ASSERT_EQ(World->GetLastFrameDraws().Get(), Reused);
	EXPECT_EQ(DrawnAt(*Reused), (std::vector<float>{150.0f}));
	EXPECT_EQ(Reused->GetNumRejectedMeshes(), 0);

	Second->SetActorHiddenInGame(false);
	World->Tick(0.1f);
	EXPECT_EQ(DrawnAt(*World->GetLastFrameDraws()), (std::vector<float>{150.0f, 200.0f}));
}
}
