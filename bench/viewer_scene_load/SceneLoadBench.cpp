// Loading a large scene: the reader's whole load (parse and build) against
// the bare protobuf parse of the same file. The full scene has 100,100 nodes
// and 2,000,000 triangles: 100 groups of 1000 meshes of 20 triangles, each
// mesh with its own four tables and transform; a tenth of it shows how the
// cost grows with the scene.
//
// Peak memory is measured in a child process per benchmark (its peak
// resident size less that of a child that does nothing) and reported as the
// counter peak_MB; the load-to-parse ratio of time and memory is the ratio of
// the two benchmarks' figures; BM_LoadAgainstParse reports both ratios, and
// that of the load with the first frame, directly.
//
// BM_ViewerFirstFrameAgainstParse goes the way the headless viewer goes with
// -Frames=1: the basic level opened with the scene (game mode, game state
// reading the file, controller, desktop pawn, HUD), then one engine frame
// with the pawn's traces; its time and peak memory against the bare parse.

#include "../common/GeneratedScenePath.h"
#include "../common/ViewerSceneWorld.h"
#include "Document.pb.h"
#include "QuarelProtobufReader.h"
#include "QuarelSceneFile.h"
#include "QuarelViewerGameState.h"
#include "SceneBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "Misc/CommandLine.h"
#include "World/Engine.h"
#include "World/Url.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int NodesPerGroup = 1000;
constexpr int TrianglesPerMesh = 20;

// The scene of that many groups, written once per size.
std::string ScenePath(int Groups)
{
	return GeneratedScenePath(Groups);
}

// A chain of Depth nested nodes (each the child of the one before), or with
// bFlat as many nodes side by side under the root; each with its transform.
std::string NodesScenePath(int Count, bool bFlat)
{
	const std::string File =
		(std::filesystem::temp_directory_path() / ("quarel-bench-" + std::string(bFlat ? "flat-" : "chain-") + std::to_string(Count) + ".vrzel"))
			.string();
	if (!std::filesystem::exists(File))
	{
		using namespace quarel_scene_writer;
		QuarelProtoBuf::Document Document;
		QuarelProtoBuf::SceneGraph* Graph = addSceneGraph(Document);
		std::string Parent;
		for (int Node = 0; Node < Count; ++Node)
		{
			const std::string Guid = "n" + std::to_string(Node);
			addTransform(*Graph, Guid + "-t", translation(0.0, 0.0, 0.01));
			addGroupNode(*Graph, Guid, "Node " + std::to_string(Node), Parent, Guid + "-t");
			if (!bFlat) Parent = Guid;
		}
		writeDocument(Document, File);
	}
	return File;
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
	return Usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// Memory freed by earlier runs goes back to the system first, so that the
// child's growth is its own.
double PeakMegabytesOf(const std::function<void()>& Work)
{
	malloc_trim(0);
	const double Baseline = ChildPeakMegabytes([] {});
	return ChildPeakMegabytes(Work) - Baseline;
}

void ParseOnly(const std::string& Path)
{
	QuarelProtoBuf::Document Document;
	benchmark::DoNotOptimize(ParseQuarelSceneFile(Path, Document));
}

// The viewer's first frame after the load: every actor begins play (each
// primitive looks for overlaps) and the world ticks once.
void FirstFrame(UWorld* World)
{
	World->BeginPlay();
	World->Tick(1.0f / 60.0f);
}

// The viewer's own way in: the level as the launcher opens it, the scene
// read by its game state, then the first frame.
void ViewerLoadAndFirstFrame(const std::string& Path)
{
	const std::string CommandLine = "-Desktop -scene=" + Path;
	FCommandLine::Set(UTF8_TO_TCHAR(CommandLine.c_str()));
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	benchmark::DoNotOptimize(GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error));
	GEngine->Tick(1.0f / 60.0f);
}

void ViewerTearDown()
{
	GEngine->PreExit();
	FCommandLine::Set(TEXT(""));
	CollectGarbage();
}

double Seconds(const std::function<void()>& Work)
{
	const auto Start = std::chrono::steady_clock::now();
	Work();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double Median(std::vector<double> Values)
{
	std::sort(Values.begin(), Values.end());
	return Values[Values.size() / 2];
}

void ReportScene(benchmark::State& State, const std::string& Path)
{
	State.counters["nodes"] = State.range(0) * (NodesPerGroup + 1) + 1;
	State.counters["triangles"] = double(State.range(0)) * NodesPerGroup * TrianglesPerMesh;
	State.counters["file_MB"] = std::filesystem::file_size(Path) / (1024.0 * 1024.0);
}

void BM_ProtobufParse(benchmark::State& State)
{
	const std::string Path = ScenePath(static_cast<int>(State.range(0)));
	for (auto _ : State) ParseOnly(Path);
	State.counters["peak_MB"] = PeakMegabytesOf([&] { ParseOnly(Path); });
	ReportScene(State, Path);
}

void BM_SceneLoad(benchmark::State& State)
{
	const std::string Path = ScenePath(static_cast<int>(State.range(0)));
	for (auto _ : State) LoadIntoNewWorld(Path);
	State.counters["peak_MB"] = PeakMegabytesOf([&] { LoadIntoNewWorld(Path); });
	ReportScene(State, Path);
}

// The load, and the load with the first frame, against the bare parse of the
// same file: medians of five runs each (wall-clock times on a shared machine
// vary), and the peak memory of each.
void BM_LoadAgainstParse(benchmark::State& State)
{
	const std::string Path = ScenePath(static_cast<int>(State.range(0)));
	// Before any timed run: the children's growth is then their own, not
	// taken from memory the runs left free here.
	const double ParsePeak = PeakMegabytesOf([&] { ParseOnly(Path); });
	const double LoadPeak = PeakMegabytesOf([&] { LoadIntoNewWorld(Path); });
	std::vector<double> Parse, Load, WithFirstFrame;
	for (auto _ : State)
	{
		for (int Run = 0; Run < 5; ++Run)
		{
			Parse.push_back(Seconds([&] { ParseOnly(Path); }));
			UWorld* World = nullptr;
			const double Loaded = Seconds([&] { World = LoadIntoNewWorld(Path); });
			Load.push_back(Loaded);
			WithFirstFrame.push_back(Loaded + Seconds([&] { FirstFrame(World); }));
			TearDown(World);
		}
	}
	State.counters["parse_ms"] = Median(Parse) * 1e3;
	State.counters["load_ms"] = Median(Load) * 1e3;
	State.counters["load_to_parse"] = Median(Load) / Median(Parse);
	State.counters["first_frame_to_parse"] = Median(WithFirstFrame) / Median(Parse);
	State.counters["parse_peak_MB"] = ParsePeak;
	State.counters["load_peak_MB"] = LoadPeak;
	State.counters["memory_to_parse"] = LoadPeak / ParsePeak;
	ReportScene(State, Path);
}

void BM_ViewerFirstFrameAgainstParse(benchmark::State& State)
{
	const std::string Path = ScenePath(static_cast<int>(State.range(0)));
	const double ParsePeak = PeakMegabytesOf([&] { ParseOnly(Path); });
	const double ViewerPeak = PeakMegabytesOf([&] { ViewerLoadAndFirstFrame(Path); });
	std::vector<double> Parse, FirstFrame;
	for (auto _ : State)
	{
		for (int Run = 0; Run < 3; ++Run)
		{
			Parse.push_back(Seconds([&] { ParseOnly(Path); }));
			FirstFrame.push_back(Seconds([&] { ViewerLoadAndFirstFrame(Path); }));
			ViewerTearDown();
		}
	}
	State.counters["parse_ms"] = Median(Parse) * 1e3;
	State.counters["first_frame_ms"] = Median(FirstFrame) * 1e3;
	State.counters["first_frame_to_parse"] = Median(FirstFrame) / Median(Parse);
	State.counters["parse_peak_MB"] = ParsePeak;
	State.counters["viewer_peak_MB"] = ViewerPeak;
	State.counters["memory_to_parse"] = ViewerPeak / ParsePeak;
	ReportScene(State, Path);
}

// A chain against as many nodes side by side: attachment and the placement
// of children must not grow with the depth.
void BM_NodeChainLoad(benchmark::State& State)
{
	const std::string Path = NodesScenePath(static_cast<int>(State.range(0)), State.range(1) != 0);
	for (auto _ : State)
	{
		UWorld* World = LoadIntoNewWorld(Path);
		State.PauseTiming();
		TearDown(World);
		State.ResumeTiming();
	}
	State.counters["nodes"] = static_cast<double>(State.range(0));
	State.SetLabel(State.range(1) ? "flat" : "chain");
}
}

BENCHMARK(BM_LoadAgainstParse)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewerFirstFrameAgainstParse)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NodeChainLoad)->Args({2000, 0})->Args({8000, 0})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// Each load builds a whole level that stays in memory: one iteration each.
BENCHMARK(BM_ProtobufParse)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SceneLoad)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
