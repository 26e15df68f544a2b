// The world's queries in generated scenes of 1, 10 and 100 groups of 1000
// meshes of 20 triangles (each mesh with its own tables and transform), as
// the scene reader builds them into a playing world:
// - BM_LineTrace / BM_Sweep: one query, cycling through a fixed set of
//   segments: half join two points of the scene's box, half fall onto a
//   mesh from above like a pawn's floor trace. first_trace_ms is the first
//   trace after the load (it prepares what traces need).
// - BM_OverlapUpdate: 1000 meshes spread over the scene move by a small step
//   (forth and back on alternate iterations) while the world plays, so each
//   looks for new overlaps: one frame of 1000 animated meshes.
// - BM_Teardown: the world of a scene ended and collected after it has been
//   traced, against its load (load_ms); 10 and 100 groups show it linear.
// The room-scale VR pawn with its arc teleporter, which sweeps the arc's
// segments every frame, is measured in bench/viewer_pawns.

#include "../common/GeneratedScenePath.h"
#include "Components/PrimitiveComponent.h"
#include "CoreUObject.h"
#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
constexpr int NodesPerGroup = 1000;
constexpr int SegmentCount = 256;
constexpr int MovedMeshes = 1000;

double Seconds(const std::function<void()>& Work)
{
	const auto Start = std::chrono::steady_clock::now();
	Work();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The same numbers on every machine.
class FSequence
{
public:
	float Next(float Low, float High)
	{
		State = State * 6364136223846793005ull + 1442695040888963407ull;
		return Low + (High - Low) * static_cast<float>(State >> 40) / static_cast<float>(1ull << 24);
	}

private:
	uint64_t State = 2024;
};

struct FSegment
{
	FVector Start, End;
};

// One loaded, playing world of a scene, kept while the benchmarks of its size run.
struct FLoadedScene
{
	int Groups = 0;
	UWorld* World = nullptr;
	FBox Box;
	std::vector<FSegment> Segments;
	double LoadSeconds = 0.0;
	double FirstTraceSeconds = 0.0;
};

FLoadedScene Loaded;

void Unload()
{
	if (!Loaded.World) return;
	Loaded.World->EndPlayAndCleanup(EEndPlayReason::Quit);
	Loaded.World->MarkPendingKill();
	CollectGarbage();
	Loaded = FLoadedScene();
}

void MakeSegments(FLoadedScene& Scene)
{
	FSequence Random;
	const FVector Margin = Scene.Box.GetExtent() * 0.1f + FVector(100.0f);
	const FBox Box(Scene.Box.Min - Margin, Scene.Box.Max + Margin);
	auto Inside = [&]() { return FVector(Random.Next(Box.Min.X, Box.Max.X), Random.Next(Box.Min.Y, Box.Max.Y), Random.Next(Box.Min.Z, Box.Max.Z)); };
	const TArray<UPrimitiveComponent*>& Primitives = Scene.World->GetScenePrimitives();
	for (int I = 0; I < SegmentCount; ++I)
	{
		if (I % 2 == 0)
		{
			Scene.Segments.push_back({Inside(), Inside()});
			continue;
		}
		// Onto a mesh, as a pawn standing on the scene traces.
		const int32 Target = std::min(Primitives.Num() - 1, static_cast<int32>(Random.Next(0.0f, static_cast<float>(Primitives.Num()))));
		const FVector Below = Primitives[Target]->Bounds.Origin;
		Scene.Segments.push_back({FVector(Below.X, Below.Y, Box.Max.Z), FVector(Below.X, Below.Y, Box.Min.Z)});
	}
}

FLoadedScene& Load(int Groups)
{
	if (Loaded.World && Loaded.Groups == Groups) return Loaded;
	Unload();
	const std::string Path = GeneratedScenePath(Groups);
	Loaded.Groups = Groups;
	Loaded.LoadSeconds = Seconds([&] {
		UWorld* World = NewObject<UWorld>();
		World->InitializeActorsForPlay(FURL());
		AQuarelViewerGameState* GameState = World->SpawnActor<AQuarelViewerGameState>();
		World->SetGameState(GameState);
		QuarelProtobufReader Reader(FString(Path.c_str()), World, GameState);
		World->BeginPlay();
		Loaded.World = World;
	});
	FBox Box(ForceInit);
	for (const UPrimitiveComponent* Primitive : Loaded.World->GetScenePrimitives()) Box += Primitive->Bounds.GetBox();
	Loaded.Box = Box;
	MakeSegments(Loaded);
	FHitResult Hit;
	const FSegment& First = Loaded.Segments[1];
	Loaded.FirstTraceSeconds = Seconds([&] { Loaded.World->LineTraceSingleByChannel(Hit, First.Start, First.End, ECC_Visibility); });
	return Loaded;
}

void ReportScene(benchmark::State& State, const FLoadedScene& Scene)
{
	State.counters["meshes"] = static_cast<double>(Scene.Groups) * NodesPerGroup;
	State.counters["first_trace_ms"] = Scene.FirstTraceSeconds * 1e3;
}

void BM_LineTrace(benchmark::State& State)
{
	FLoadedScene& Scene = Load(static_cast<int>(State.range(0)));
	size_t Next = 0;
	int64_t Hits = 0;
	for (auto _ : State)
	{
		const FSegment& Segment = Scene.Segments[Next++ % Scene.Segments.size()];
		FHitResult Hit;
		Hits += Scene.World->LineTraceSingleByChannel(Hit, Segment.Start, Segment.End, ECC_Visibility);
		benchmark::DoNotOptimize(Hit);
	}
	ReportScene(State, Scene);
	State.counters["hit_fraction"] = benchmark::Counter(static_cast<double>(Hits), benchmark::Counter::kAvgIterations);
}

void BM_Sweep(benchmark::State& State)
{
	FLoadedScene& Scene = Load(static_cast<int>(State.range(0)));
	const FCollisionShape Point = FCollisionShape::MakeSphere(0.0f);
	size_t Next = 0;
	for (auto _ : State)
	{
		const FSegment& Segment = Scene.Segments[Next++ % Scene.Segments.size()];
		FHitResult Hit;
		Scene.World->SweepSingleByChannel(Hit, Segment.Start, Segment.End, FQuat::Identity, ECC_Visibility, Point);
		benchmark::DoNotOptimize(Hit);
	}
	ReportScene(State, Scene);
}

void BM_OverlapUpdate(benchmark::State& State)
{
	FLoadedScene& Scene = Load(static_cast<int>(State.range(0)));
	const TArray<UPrimitiveComponent*>& Primitives = Scene.World->GetScenePrimitives();
	std::vector<UPrimitiveComponent*> Moving;
	const int32 Stride = std::max(1, Primitives.Num() / MovedMeshes);
	for (int32 I = 0; I < Primitives.Num() && static_cast<int>(Moving.size()) < MovedMeshes; I += Stride) Moving.push_back(Primitives[I]);
	float Step = 0.5f;
	for (auto _ : State)
	{
		for (UPrimitiveComponent* Mesh : Moving) Mesh->AddWorldOffset(FVector(Step, 0.0f, 0.0f));
		Step = -Step;
	}
	ReportScene(State, Scene);
	State.counters["moved"] = static_cast<double>(Moving.size());
}

void BM_Teardown(benchmark::State& State)
{
	const int Groups = static_cast<int>(State.range(0));
	double LoadSeconds = 0.0;
	for (auto _ : State)
	{
		State.PauseTiming();
		FLoadedScene& Scene = Load(Groups);
		// Traced from everywhere first, so that whatever traces prepared goes too.
		for (const FSegment& Segment : Scene.Segments)
		{
			FHitResult Hit;
			Scene.World->LineTraceSingleByChannel(Hit, Segment.Start, Segment.End, ECC_Visibility);
		}
		LoadSeconds = Scene.LoadSeconds;
		State.ResumeTiming();
		Unload();
	}
	State.counters["load_ms"] = LoadSeconds * 1e3;
	State.counters["meshes"] = static_cast<double>(Groups) * NodesPerGroup;
}

}

// Sizes in groups of 1000 meshes; the benchmarks of one size share its loaded world.
BENCHMARK(BM_LineTrace)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sweep)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapUpdate)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTrace)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sweep)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapUpdate)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Teardown)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTrace)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sweep)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapUpdate)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Teardown)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
