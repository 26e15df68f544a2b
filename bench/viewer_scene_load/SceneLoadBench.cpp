// Loading a large scene: the reader's whole load (parse and build) against
// the bare protobuf parse of the same file. The scene has 100,100 nodes and
// 2,000,000 triangles: 100 groups of 1000 meshes of 20 triangles, each mesh
// with its own four tables and transform.
//
// Peak memory is measured in a child process per benchmark (its peak
// resident size less that of a child that does nothing) and reported as the
// counter peak_MB; the load-to-parse ratio of time and memory is the ratio of
// the two benchmarks' figures.

#include "Document.pb.h"
#include "QuarelProtobufReader.h"
#include "QuarelSceneFile.h"
#include "QuarelViewerGameState.h"
#include "SceneBuilder.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
constexpr int Groups = 100;
constexpr int NodesPerGroup = 1000;
constexpr int TrianglesPerMesh = 20;

const std::string& ScenePath()
{
	static const std::string Path = [] {
		const std::string File = (std::filesystem::temp_directory_path() / "quarel-bench-large-scene.vrzel").string();
		quarel_scene_writer::writeDocument(quarel_scene_writer::largeScene(Groups, NodesPerGroup, TrianglesPerMesh), File);
		return File;
	}();
	return Path;
}

double ChildPeakMegabytes(const std::function<void()>& Work)
{
	const pid_t Child = fork();
	if (Child == 0)
	{
		Work();
		_exit(0);
	}
	int Status = 0;
	rusage Usage{};
	if (Child < 0 || wait4(Child, &Status, 0, &Usage) != Child) return -1;
	return Usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

double PeakMegabytesOf(const std::function<void()>& Work)
{
	return ChildPeakMegabytes(Work) - ChildPeakMegabytes([] {});
}

void ParseOnly()
{
	QuarelProtoBuf::Document Document;
	benchmark::DoNotOptimize(ParseQuarelSceneFile(ScenePath(), Document));
}

void LoadIntoNewWorld()
{
	UWorld* World = NewObject<UWorld>();
	AQuarelViewerGameState* GameState = World->SpawnActor<AQuarelViewerGameState>();
	World->SetGameState(GameState);
	QuarelProtobufReader Reader(FString(ScenePath().c_str()), World, GameState);
	benchmark::DoNotOptimize(World);
}

void BM_ProtobufParse(benchmark::State& State)
{
	for (auto _ : State) ParseOnly();
	State.counters["peak_MB"] = PeakMegabytesOf(ParseOnly);
	State.counters["file_MB"] = std::filesystem::file_size(ScenePath()) / (1024.0 * 1024.0);
}

void BM_SceneLoad(benchmark::State& State)
{
	for (auto _ : State) LoadIntoNewWorld();
	State.counters["peak_MB"] = PeakMegabytesOf(LoadIntoNewWorld);
}
}

// Each load builds a whole level that stays in memory, so few iterations.
BENCHMARK(BM_ProtobufParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
