/*
 * Exercises the rendering layer from the game side: the command queue, render resources, RHI
 * buffers, vertex declarations, and the path from scene proxies to collected mesh batches.
 * Commands run at once on the caller until StartRenderingThread is called; from then on they are
 * queued, and a test has to flush them or stop the thread before it reads what they wrote. The
 * fixture clears the shared command log before each test and stops the thread after it. Proxy
 * tests gather batches into an FMeshElementCollector and read them back per view.
 */
#include "Components/PrimitiveComponent.h"
#include "Materials/MaterialRenderProxy.h"
#include "Rendering/DynamicRHI.h"
#include "Rendering/LocalVertexFactory.h"
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/PrimitiveUniformShaderParameters.h"
#include "Rendering/RenderCommandLog.h"
#include "Rendering/RenderingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
// Each test starts in immediate mode with an empty command record and
// leaves no render thread behind.
class RenderingTest : public ::testing::Test
{
protected:
	void SetUp() override { StandIn::ClearRenderCommandLog(); }
	// A thread left running would carry threaded mode into the next test, which may expect
	// commands to run at once.
	void TearDown() override { StopRenderingThread(); }
};

TArray<FString> Names(std::initializer_list<const TCHAR*> List)
{
	TArray<FString> Result;
	for (const TCHAR* Name : List) Result.Add(Name);
	return Result;
}

// Hands its bytes to buffer creation. Discard only counts, so a test can see that the source was
// given up exactly once.
class FBytes : public FResourceArrayInterface
{
public:
	explicit FBytes(std::vector<uint8> InBytes) : Bytes(std::move(InBytes)) {}
	const void* GetResourceData() const override { return Bytes.data(); }
	uint32 GetResourceDataSize() const override { return static_cast<uint32>(Bytes.size()); }
	void Discard() override { ++Discards; }
	bool IsStatic() const override { return false; }
	bool GetAllowCPUAccess() const override { return false; }
	void SetAllowCPUAccess(bool) override {}

	std::vector<uint8> Bytes;
	int32 Discards = 0;
};

std::vector<uint8> BufferBytes(const FRHIBuffer& Buffer)
{
	return std::vector<uint8>(Buffer.GetData(), Buffer.GetData() + Buffer.GetSize());
}

// The counters are atomic because the hooks run on the render thread while the test reads them on
// its own.
class FCountingResource : public FRenderResource
{
public:
	void InitRHI() override { ++Inits; }
	void ReleaseRHI() override { ++Releases; }
	const TCHAR* GetFriendlyName() const override { return TEXT("CountingResource"); }
	std::atomic<int32> Inits{0};
	std::atomic<int32> Releases{0};
};
}

TEST_F(RenderingTest, ImmediateModeRunsCommandsAtOnceAndRecordsTheirNames)
{
	int32 Value = 0;
	// Sets 7, and the next command adds 1, so Value is 8 only if both ran, in this order.
	ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(SetValueCommand, int32*, Target, &Value, { *Target = 7; });
	ENQUEUE_RENDER_COMMAND(LambdaCommand)([&Value](FRHICommandListImmediate&) { Value += 1; });
	// The comma in the declaration is outside any parentheses, so the preprocessor splits the body
	// there; the macro has to join its arguments again.
	ENQUEUE_UNIQUE_RENDER_COMMAND(PlainCommand, {
		int32 A = 1, B = 2;
		(void)A;
		(void)B;
	});

	EXPECT_EQ(Value, 8);
	// With no render thread, the calling thread counts as both.
	EXPECT_TRUE(IsInRenderingThread());
	EXPECT_TRUE(IsInGameThread());
	EXPECT_EQ(StandIn::GetRenderCommandNames(), Names({TEXT("SetValueCommand"), TEXT("LambdaCommand"), TEXT("PlainCommand")}));
	for (const FRenderCommandRecord& Record : StandIn::GetRenderCommandLog()) EXPECT_FALSE(Record.bRanOnRenderThread);
}

TEST_F(RenderingTest, ParametersAreCopiedWhenTheCommandIsEnqueued)
{
	StartRenderingThread();
	std::atomic<bool> Release{false};
	// Holds the render thread until Release is set, so CopyCommand cannot run before Text has
	// changed. Release must be set before the flush, or the flush would wait for this loop
	// forever.
	ENQUEUE_RENDER_COMMAND(Block)
	([&Release] {
		while (!Release.load())
		{
		}
	});
	FString Text = TEXT("before");
	FString Seen;
	ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(CopyCommand, FString, Copy, Text, FString*, Out, &Seen, { *Out = Copy; });
	Text = TEXT("after");
	Release = true;
	FlushRenderingCommands();
	EXPECT_EQ(Seen, TEXT("before"));
}

TEST_F(RenderingTest, ThreadedModeRunsCommandsInOrderOnTheRenderThread)
{
	StartRenderingThread();
	EXPECT_TRUE(GIsThreadedRendering);
	EXPECT_FALSE(IsInRenderingThread());

	// Order is a plain vector: only the render thread writes it, and the test reads it after the
	// flush.
	std::vector<int32> Order;
	std::atomic<bool> bSawRenderThread{true};
	std::atomic<bool> bSawGameThread{false};
	for (int32 I = 0; I < 50; ++I)
	{
		ENQUEUE_RENDER_COMMAND(Step)
		([&, I] {
			Order.push_back(I);
			bSawRenderThread = bSawRenderThread && IsInRenderingThread();
			bSawGameThread = bSawGameThread || IsInGameThread();
		});
	}
	// A command enqueued from a render command runs at once, inside it.
	ENQUEUE_RENDER_COMMAND(Outer)
	([&Order] {
		ENQUEUE_RENDER_COMMAND(Inner)([&Order] { Order.push_back(100); });
		Order.push_back(101);
	});
	FlushRenderingCommands();

	std::vector<int32> Expected;
	for (int32 I = 0; I < 50; ++I) Expected.push_back(I);
	Expected.push_back(100);
	Expected.push_back(101);
	EXPECT_EQ(Order, Expected);
	EXPECT_TRUE(bSawRenderThread);
	EXPECT_FALSE(bSawGameThread);
	// Fifty steps, Inner and Outer make 52 records. Inner sits at index 50, before Outer, because
	// it ran inside it and a command is recorded when it finishes.
	const TArray<FRenderCommandRecord> Log = StandIn::GetRenderCommandLog();
	ASSERT_EQ(Log.Num(), 52);
	EXPECT_EQ(Log.Last().Name, TEXT("Outer"));
	EXPECT_EQ(Log[50].Name, TEXT("Inner"));
	EXPECT_TRUE(Log[0].bRanOnRenderThread);
}

TEST_F(RenderingTest, StoppingTheRenderThreadRunsWhatIsQueuedAndReturnsToImmediateMode)
{
	StartRenderingThread();
	std::atomic<int32> Count{0};
	for (int32 I = 0; I < 20; ++I) ENQUEUE_RENDER_COMMAND(Count)([&Count] { ++Count; });
	// Stopping drains the queue first, so all 20 increments are done when it returns.
	StopRenderingThread();
	EXPECT_EQ(Count.load(), 20);
	EXPECT_FALSE(GIsThreadedRendering);
	ENQUEUE_RENDER_COMMAND(Count)([&Count] { ++Count; });
	EXPECT_EQ(Count.load(), 21);
	// With no thread running there is nothing to wait for, and the flush has to return.
	FlushRenderingCommands();
}

TEST_F(RenderingTest, RenderResourcesInitialiseOnTheRenderThreadOnceAndRelease)
{
	StartRenderingThread();
	FCountingResource Resource;
	BeginInitResource(&Resource);
	BeginInitResource(&Resource);
	FlushRenderingCommands();
	EXPECT_TRUE(Resource.IsInitialized());
	EXPECT_EQ(Resource.Inits.load(), 1);

	BeginReleaseResource(&Resource);
	BeginReleaseResource(&Resource);
	FlushRenderingCommands();
	EXPECT_FALSE(Resource.IsInitialized());
	EXPECT_EQ(Resource.Releases.load(), 1);

	const TArray<FRenderCommandRecord> Log = StandIn::GetRenderCommandLog();
	// All four requests ran as commands and were recorded, though the second init and the second
	// release did nothing to the resource.
	ASSERT_EQ(Log.Num(), 4);
	EXPECT_EQ(Log[0].Name, TEXT("InitRenderResource"));
	EXPECT_EQ(Log[0].Detail, TEXT("CountingResource"));
	EXPECT_EQ(Log[3].Name, TEXT("ReleaseRenderResource"));
}

TEST_F(RenderingTest, VertexBufferCreationCopiesTheResourceArrayBytes)
{
	struct FCase
	{
		std::vector<uint8> Source;
		uint32 Size;
		std::vector<uint8> Expected;
	};
	// The buffer has the requested size whatever the source: six bytes are cut to four, two are
	// filled up with zeros, and an empty source of size 0 still gives a valid buffer.
	const FCase Cases[] = {
		{{1, 2, 3, 4}, 4, {1, 2, 3, 4}},
		{{1, 2, 3, 4, 5, 6}, 4, {1, 2, 3, 4}},
		{{9, 8}, 4, {9, 8, 0, 0}},
		{{}, 0, {}},
	};
	for (const FCase& Case : Cases)
	{
		FBytes Array(Case.Source);
		FRHIResourceCreateInfo CreateInfo(&Array);
		FVertexBufferRHIRef Buffer =
			GDynamicRHI->CreateVertexBuffer_RenderThread(FRHICommandListExecutor::GetImmediateCommandList(), Case.Size, BUF_Static, CreateInfo);
		ASSERT_TRUE(Buffer.IsValid());
		EXPECT_EQ(BufferBytes(*Buffer), Case.Expected);
		EXPECT_EQ(Buffer->GetUsage(), uint32(BUF_Static));
		EXPECT_EQ(Array.Discards, 1);
	}
}

TEST_F(RenderingTest, BufferLocksAreSingleAndInsideTheBuffer)
{
	FRHIResourceCreateInfo CreateInfo;
	FVertexBufferRHIRef Buffer = RHICreateVertexBuffer(16, BUF_Dynamic, CreateInfo);
	// Bytes 8 to 23 would run past the 16-byte buffer, so the lock is refused, and the refusal
	// leaves the buffer free for the next lock.
	EXPECT_EQ(RHILockVertexBuffer(Buffer, 8, 16, RLM_WriteOnly), nullptr);
	uint8* Data = static_cast<uint8*>(RHILockVertexBuffer(Buffer, 8, 8, RLM_WriteOnly));
	ASSERT_NE(Data, nullptr);
	// The range fits, but the lock above is still open.
	EXPECT_EQ(RHILockVertexBuffer(Buffer, 0, 4, RLM_WriteOnly), nullptr);
	Data[0] = 42;
	RHIUnlockVertexBuffer(Buffer);
	// The pointer was to offset 8, so Data[0] is byte 8 of the buffer.
	EXPECT_EQ(Buffer->GetData()[8], 42);
	EXPECT_NE(RHILockVertexBuffer(Buffer, 0, 16, RLM_ReadOnly), nullptr);
	RHIUnlockVertexBuffer(Buffer);

	void* IndexData = nullptr;
	// Stride 4 and size 12 give room for three 32-bit indices. The buffer comes back locked, so it
	// has to be unlocked after the copy.
	FIndexBufferRHIRef Indices = GDynamicRHI->CreateAndLockIndexBuffer_RenderThread(
		FRHICommandListExecutor::GetImmediateCommandList(), 4, 12, BUF_Static, CreateInfo, IndexData);
	ASSERT_NE(IndexData, nullptr);
	const int32 Source[3] = {0, 1, 2};
	FMemory::Memcpy(IndexData, Source, sizeof(Source));
	GDynamicRHI->UnlockIndexBuffer_RenderThread(FRHICommandListExecutor::GetImmediateCommandList(), Indices);
	EXPECT_FALSE(Indices->IsLocked());
	EXPECT_EQ(Indices->GetStride(), 4u);
	EXPECT_EQ(FMemory::Memcmp(Indices->GetData(), Source, sizeof(Source)), 0);
}

TEST_F(RenderingTest, RHIBuffersAreFreedWithTheirLastReference)
{
	const int32 Before = FRHIResource::GetNumLiveResources();
	{
		FVertexBuffer Buffer;
		FRHIResourceCreateInfo CreateInfo;
		Buffer.VertexBufferRHI = RHICreateVertexBuffer(4, BUF_Static, CreateInfo);
		FVertexBufferRHIRef Extra = Buffer.VertexBufferRHI;
		EXPECT_EQ(FRHIResource::GetNumLiveResources(), Before + 1);
		// This drops one of two references; Extra keeps the buffer alive until the scope ends.
		Buffer.ReleaseRHI();
		EXPECT_EQ(FRHIResource::GetNumLiveResources(), Before + 1);
	}
	EXPECT_EQ(FRHIResource::GetNumLiveResources(), Before);
}

TEST_F(RenderingTest, LocalVertexFactoryDeclaresOneElementPerBoundStream)
{
	FVertexBuffer Positions, Normals, Tangents;
	FVertexBuffer UV[5];
	FLocalVertexFactory::FDataType Data;
	Data.PositionComponent = FVertexStreamComponent(&Positions, 0, 12, VET_Float3);
	Data.TangentBasisComponents[0] = FVertexStreamComponent(&Tangents, 0, 4, VET_PackedNormal);
	Data.TangentBasisComponents[1] = FVertexStreamComponent(&Normals, 0, 4, VET_PackedNormal);
	// Five channels are offered, one more than the declaration takes.
	for (FVertexBuffer& Channel : UV) Data.TextureCoordinates.Add(FVertexStreamComponent(&Channel, 0, 8, VET_Float2));

	StartRenderingThread();
	FLocalVertexFactory Factory;
	// The declaration is built at initialisation from the data set here, so this command has to be
	// queued before the init; commands run in order.
	ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(
		SetFactoryData, FLocalVertexFactory*, Target, &Factory, FLocalVertexFactory::FDataType, Streams, Data, { Target->SetData(Streams); });
	BeginInitResource(&Factory);
	FlushRenderingCommands();

	const TArray<FVertexElement>& Declaration = Factory.GetDeclaration();
	// Position, two tangents and the first four texture-coordinate channels.
	ASSERT_EQ(Declaration.Num(), 7);
	EXPECT_EQ(Declaration[0].AttributeIndex, FLocalVertexFactory::PositionAttribute);
	EXPECT_EQ(Declaration[0].Type, VET_Float3);
	// TangentZ is the normal: it came from TangentBasisComponents[1], bound to Normals.
	EXPECT_EQ(Declaration[2].AttributeIndex, FLocalVertexFactory::TangentZAttribute);
	EXPECT_EQ(Factory.GetStreams()[Declaration[2].StreamIndex].VertexBuffer, &Normals);
	for (int32 Channel = 0; Channel < 4; ++Channel)
	{
		const FVertexElement& Element = Declaration[3 + Channel];
		EXPECT_EQ(Element.AttributeIndex, FLocalVertexFactory::FirstTexCoordAttribute + Channel);
		EXPECT_EQ(Factory.GetStreams()[Element.StreamIndex].VertexBuffer, &UV[Channel]);
		EXPECT_EQ(Element.Stride, 8u);
	}
	BeginReleaseResource(&Factory);
	FlushRenderingCommands();
	EXPECT_EQ(Factory.GetDeclaration().Num(), 0);
}

namespace
{
// A proxy drawing one triangle batch per view it is drawn in; IsShown
// follows bShownInTest.
class FTriangleProxy : public FPrimitiveSceneProxy
{
public:
	FTriangleProxy(const FVertexFactory* InFactory, const FIndexBuffer* InIndices, const FMaterialRenderProxy* InMaterial)
		: FPrimitiveSceneProxy(nullptr), Factory(InFactory), Indices(InIndices), Material(InMaterial)
	{
	}

	void GetDynamicMeshElements(
		const TArray<const FSceneView*>& Views, const FSceneViewFamily&, uint32 VisibilityMap, FMeshElementCollector& Collector) const override
	{
		for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
		{
			// Bit n of the mask stands for view n; no batch is added for a view whose bit is
			// clear.
			if (!(VisibilityMap & (1u << ViewIndex))) continue;
			FMeshBatch& Mesh = Collector.AllocateMesh();
			Mesh.VertexFactory = Factory;
			Mesh.MaterialRenderProxy = Material;
			Mesh.Elements[0].IndexBuffer = Indices;
			Mesh.Elements[0].NumPrimitives = 1;
			Mesh.Elements[0].MaxVertexIndex = 2;
			// Made anew for each view, from the proxy's transform at the time of gathering.
			Mesh.Elements[0].PrimitiveUniformBuffer =
				CreatePrimitiveUniformBufferImmediate(GetLocalToWorld(), GetBounds(), GetLocalBounds(), true, false);
			Collector.AddMesh(ViewIndex, Mesh);
		}
	}
	FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const override
	{
		FPrimitiveViewRelevance Relevance = FPrimitiveSceneProxy::GetViewRelevance(View);
		// Hides the proxy in one view only; with HiddenIn left null, it draws in every real view.
		Relevance.bDrawRelevance = View != HiddenIn;
		return Relevance;
	}

	const FSceneView* HiddenIn = nullptr;

private:
	const FVertexFactory* Factory;
	const FIndexBuffer* Indices;
	const FMaterialRenderProxy* Material;
};
}

TEST_F(RenderingTest, GatheringRecordsEachProxysBatchesPerView)
{
	FLocalVertexFactory Factory;
	FIndexBuffer Indices;
	const FMaterialRenderProxy Material(nullptr, false, false);
	FTriangleProxy Drawn(&Factory, &Indices, &Material);
	// Without a material its batch is incomplete, so the collector is expected to turn it away.
	FTriangleProxy NoMaterial(&Factory, &Indices, nullptr);
	FTriangleProxy Mirrored(&Factory, &Indices, &Material);
	// Negating one axis makes the determinant -1, which the sign in the uniform buffer reports.
	Mirrored.SetTransform(FScaleMatrix(FVector(-1.0f, 1.0f, 1.0f)), FBoxSphereBounds(), FBoxSphereBounds());

	FSceneViewFamily Family;
	FSceneView Left, Right;
	Left.Family = Right.Family = &Family;
	Family.Views = {&Left, &Right};
	Drawn.HiddenIn = &Right;

	FMeshElementCollector Collector(2);
	StandIn::GatherDynamicMeshElements({&Drawn, &NoMaterial, &Mirrored}, Family, Collector);

	const TArray<FMeshBatchAndRelevance>& LeftBatches = Collector.GetMeshBatches(0);
	const TArray<FMeshBatchAndRelevance>& RightBatches = Collector.GetMeshBatches(1);
	// Left gets Drawn and Mirrored; right gets only Mirrored. NoMaterial offers one batch to each
	// view, and both are rejected, hence the count of 2 below.
	ASSERT_EQ(LeftBatches.Num(), 2);
	ASSERT_EQ(RightBatches.Num(), 1);
	EXPECT_EQ(LeftBatches[0].PrimitiveSceneProxy, &Drawn);
	EXPECT_EQ(RightBatches[0].PrimitiveSceneProxy, &Mirrored);
	EXPECT_EQ(Collector.GetNumRejectedMeshes(), 2);
	EXPECT_EQ(LeftBatches[0].Mesh.GetNumPrimitives(), 1);

	const auto* Plain = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(LeftBatches[0].Mesh.Elements[0].PrimitiveUniformBuffer);
	const auto* Mirror = GetUniformBufferContents<FPrimitiveUniformShaderParameters>(RightBatches[0].Mesh.Elements[0].PrimitiveUniformBuffer);
	ASSERT_TRUE(Plain && Mirror);
	EXPECT_EQ(Plain->LocalToWorldDeterminantSign, 1.0f);
	EXPECT_EQ(Mirror->LocalToWorldDeterminantSign, -1.0f);
	EXPECT_TRUE(Mirrored.IsLocalToWorldDeterminantNegative());
	EXPECT_FALSE(Plain->bUseEditorDepthTest);
	// View 2 does not exist in a collector of two; asking for it gives an empty list.
	EXPECT_TRUE(Collector.GetMeshBatches(2).Num() == 0);
}

TEST_F(RenderingTest, ABatchOfSeveralElementsOrMadeElsewhereIsRecordedAsItWasAdded)
{
	FLocalVertexFactory Factory;
	const FMaterialRenderProxy Material(nullptr, false, false);
	const int32 LiveBefore = FRHIResource::GetNumLiveResources();
	FMeshElementCollector Collector(1);

	FMeshBatch& Several = Collector.AllocateMesh();
	Several.VertexFactory = &Factory;
	Several.MaterialRenderProxy = &Material;
	// The element added may be the one that moves out of the batch to make room.
	Several.Elements[0].MinVertexIndex = 7;
	Several.Elements.Add(Several.Elements[0]);
	EXPECT_EQ(Several.Elements[1].MinVertexIndex, 7u);
	Several.Elements.AddDefaulted(1);
	// The three elements get first indices 0, 30 and 60 with 1, 2 and 3 primitives, and a uniform
	// buffer each.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Several.Elements[Index].FirstIndex = uint32(30 * Index);
		Several.Elements[Index].NumPrimitives = uint32(Index + 1);
		Several.Elements[Index].PrimitiveUniformBuffer =
			CreatePrimitiveUniformBufferImmediate(FMatrix::Identity, FBoxSphereBounds(), FBoxSphereBounds(), true, true);
	}
	Collector.AddMesh(0, Several);

	// Built outside the collector as a copy, so it shares the three uniform buffers by reference.
	FMeshBatch Local = Several;
	Local.Elements[1].NumInstances = 2;
	Collector.AddMesh(0, Local);
	// Emptying Local shows that the collector took its own copy. It also drops Local's buffer
	// references, which would otherwise keep the live count above LiveBefore at the end.
	Local.Elements.Reset();
	Local.VertexFactory = nullptr;

	const TArray<FMeshBatchAndRelevance>& Batches = Collector.GetMeshBatches(0);
	ASSERT_EQ(Batches.Num(), 2);
	EXPECT_EQ(Batches[0].Mesh.GetNumPrimitives(), 1 + 2 + 3);
	// Instances multiply primitives: element 1 counts 2 * 2 = 4, for 8 in all against 6 in the
	// first batch.
	EXPECT_EQ(Batches[1].Mesh.GetNumPrimitives(), 1 + 4 + 3);
	EXPECT_EQ(Batches[1].Mesh.VertexFactory, &Factory);
	ASSERT_EQ(Batches[1].Mesh.Elements.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Batches[1].Mesh.Elements[Index].FirstIndex, uint32(30 * Index));
		EXPECT_EQ(Batches[1].Mesh.Elements[Index].PrimitiveUniformBuffer.GetReference(),
			Batches[0].Mesh.Elements[Index].PrimitiveUniformBuffer.GetReference());
	}
	// Two batches of three elements refer to three buffers, not six.
	EXPECT_EQ(FRHIResource::GetNumLiveResources(), LiveBefore + 3);

	// Emptied for the next frame, the record lets go of what it held by the
	// Reset after that frame.
	Collector.Reset(2, ERHIFeatureLevel::SM5);
	EXPECT_EQ(Collector.GetNumViews(), 2);
	EXPECT_EQ(Collector.GetMeshBatches(0).Num(), 0);
	// A batch taken after a reset has to look new, with one default element and nothing carried
	// over from an earlier one.
	FMeshBatch& Fresh = Collector.AllocateMesh();
	EXPECT_EQ(Fresh.Elements.Num(), 1);
	EXPECT_EQ(Fresh.VertexFactory, nullptr);
	EXPECT_FALSE(Fresh.Elements[0].PrimitiveUniformBuffer.IsValid());
	Collector.Reset(1, ERHIFeatureLevel::SM5);
	EXPECT_EQ(FRHIResource::GetNumLiveResources(), LiveBefore);
}

TEST_F(RenderingTest, ProxiesCopyWhatTheyDrawFromTheirComponent)
{
	UPrimitiveComponent* Component = NewObject<UPrimitiveComponent>();
	Component->SetRelativeLocation(FVector(10.0f, 0.0f, 0.0f));
	// A negative scale on one axis mirrors the component, so the proxy's determinant is negative.
	Component->SetRelativeScale3D(FVector(-1.0f, 1.0f, 1.0f));
	Component->bRenderCustomDepth = true;
	Component->CustomDepthStencilValue = 60;
	Component->bRenderInMainPass = false;
	Component->LightingChannels.bChannel1 = true;

	const FPrimitiveSceneProxy Proxy(Component);
	EXPECT_EQ(Proxy.GetLocalToWorld().GetOrigin(), FVector(10.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Proxy.IsLocalToWorldDeterminantNegative());
	EXPECT_TRUE(Proxy.ShouldRenderCustomDepth());
	EXPECT_EQ(Proxy.GetCustomDepthStencilValue(), 60);
	const FPrimitiveViewRelevance Relevance = Proxy.GetViewRelevance(nullptr);
	EXPECT_TRUE(Relevance.bDrawRelevance);
	EXPECT_FALSE(Relevance.bRenderInMainPass);
	EXPECT_TRUE(Relevance.bUsesLightingChannels);

	// The proxy keeps what the component was when it was made.
	Component->bHiddenInGame = true;
	EXPECT_TRUE(Proxy.IsShown(nullptr));
	const FPrimitiveSceneProxy Hidden(Component);
	EXPECT_FALSE(Hidden.IsShown(nullptr));
	EXPECT_FALSE(Hidden.GetViewRelevance(nullptr).bDrawRelevance);
	EXPECT_FALSE(Hidden.IsShadowCast(nullptr));
}
