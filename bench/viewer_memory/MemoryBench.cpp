// Memory the viewer gives back, measured as the growth of the resident size
// (after malloc_trim) between an early point of a long run and its end:
// - BM_CorruptTextureLoads: 600 loads of a scene whose one material names a
//   corrupt 251-byte JPEG (scan data garbled; it still decodes to a 150 by
//   150 texture), each level torn down and collected before the next;
// - BM_MaterialKindSwitches: 40,000 scene-state switches on one loaded scene
//   between two states whose keys give a material another kind each time
//   (metal, plastic), collected every 1,000 switches.
// - BM_SwitchesWithFrames: the basic level in the mechanical mode, as the
//   launcher runs it, 20,000 of those switches with a frame after each and
//   no collection asked for (what the engine collects on its own), beside
//   the same 20,000 frames without switches as the same run's baseline,
//   and the switches again with the engine's own collection held off (as
//   when only a level change collected).
// The counters give the growth per 100 loads or per 10,000 switches after a
// warm-up (growth_MB), the resident size at the end (rss_MB), and, for the
// loads, whether the texture was built. The run with frames gives the
// resident size after its first 1,000 frames (rss_at_1000_MB), how far it
// strays from that later on (max_above_MB, max_below_MB), and the slope of a
// least-squares line through one sample per 1,000 frames (slope_MB_per_10000).

#include "../common/BasicViewerLevel.h"
#include "../common/ViewerSceneWorld.h"
#include "QuarelData.h"
#include "QuarelProtobufReader.h"
#include "QuarelSceneState.h"
#include "QuarelViewerGameState.h"
#include "SceneBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "World/Url.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;

// This run's own folder, removed when the program ends.
const std::filesystem::path& Folder()
{
	struct FFolder
	{
		std::filesystem::path Path = std::filesystem::temp_directory_path() / ("quarel-memory-bench-" + std::to_string(::getpid()));
		FFolder() { std::filesystem::create_directories(Path); }
		~FFolder()
		{
			std::error_code Ignored;
			std::filesystem::remove_all(Path, Ignored);
		}
	};
	static const FFolder Folder;
	return Folder.Path;
}

// A flat grey 150 by 150 JPEG (249 bytes with optimised tables), its scan
// data garbled byte by byte and two bytes after its end: 251 bytes that
// libjpeg decodes with warnings only.
std::vector<unsigned char> CorruptJpeg()
{
	jpeg_compress_struct Info;
	jpeg_error_mgr Errors;
	Info.err = jpeg_std_error(&Errors);
	jpeg_create_compress(&Info);
	unsigned char* Buffer = nullptr;
	unsigned long Size = 0;
	jpeg_mem_dest(&Info, &Buffer, &Size);
	Info.image_width = 150;
	Info.image_height = 150;
	Info.input_components = 1;
	Info.in_color_space = JCS_GRAYSCALE;
	jpeg_set_defaults(&Info);
	jpeg_set_quality(&Info, 50, TRUE);
	Info.optimize_coding = TRUE;
	jpeg_start_compress(&Info, TRUE);
	std::vector<unsigned char> Row(150, 128);
	while (Info.next_scanline < Info.image_height)
	{
		JSAMPROW Pointer = Row.data();
		jpeg_write_scanlines(&Info, &Pointer, 1);
	}
	jpeg_finish_compress(&Info);
	jpeg_destroy_compress(&Info);
	std::vector<unsigned char> Bytes(Buffer, Buffer + Size);
	std::free(Buffer);
	size_t Scan = 0;
	while (Scan + 1 < Bytes.size() && !(Bytes[Scan] == 0xFF && Bytes[Scan + 1] == 0xDA)) ++Scan;
	for (size_t At = Scan + 16; At + 6 < Bytes.size(); At += 5) Bytes[At] = (Bytes[At] ^ 0x33) == 0xFF ? 0xFE : Bytes[At] ^ 0x33;
	Bytes.resize(251, 0);
	return Bytes;
}

std::string TextureScenePath()
{
	const std::vector<unsigned char> Jpeg = CorruptJpeg();
	std::ofstream(Folder() / "corrupt.jpg", std::ios::binary)
		.write(reinterpret_cast<const char*>(Jpeg.data()), static_cast<std::streamsize>(Jpeg.size()));
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	const qsw::MeshTables Box = qsw::addMeshTables(*Graph, "box", qsw::boxMesh(1.0, 1.0, 1.0));
	qsw::addGeneralMaterial(*Graph, "textured", "Textured", 1.0, 1.0, 1.0)
		->mutable_data()
		->mutable_textures()
		->mutable_diffusetexture()
		->set_file("corrupt.jpg");
	qsw::addMeshNode(*Graph, "box-node", "Box", "", "", Box, "textured");
	const std::string Path = (Folder() / "textured.vrzel").string();
	qsw::writeDocument(Doc, Path);
	return Path;
}

// Two states besides the initial one, each giving the one material another kind.
std::string SwitchingScenePath()
{
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	const qsw::MeshTables Box = qsw::addMeshTables(*Graph, "box", qsw::boxMesh(1.0, 1.0, 1.0));
	qsw::addGeneralMaterial(*Graph, "mat", "Mat", 1.0, 1.0, 1.0);
	qsw::addGroupNode(*Graph, "grp", "Group", "", "");
	qsw::addMeshNode(*Graph, "box-node", "Box", "grp", "", Box, "mat");
	QuarelProtoBuf::SceneStatesContainer* States = qsw::addAnimation(Doc)->mutable_thescenestatescontainer();
	const auto AddState = [](QuarelProtoBuf::KeyFrameManager* Timeline, const char* Guid) {
		Timeline->set_name(Guid);
		QuarelProtoBuf::SceneState* State = Timeline->mutable_scenestate();
		State->set_guid(Guid);
		State->add_consideredroots("grp");
		State->set_applymaterials(true);
		return qsw::addKey(*Timeline, "mat", 0)->mutable_material()->mutable_basicmaterialatcurrentframe();
	};
	AddState(States->mutable_initialscenestate(), "start")->mutable_generaldata()->set_alpha(1);
	AddState(States->add_scenestates(), "metal")->mutable_metal()->set_alpha(1);
	AddState(States->add_scenestates(), "plastic")->mutable_plastic()->set_alpha(1);
	const std::string Path = (Folder() / "switching.vrzel").string();
	qsw::writeDocument(Doc, Path);
	return Path;
}

double ResidentMegabytes()
{
	malloc_trim(0);
	long Pages = 0, Resident = 0;
	if (FILE* Statm = std::fopen("/proc/self/statm", "r"))
	{
		if (std::fscanf(Statm, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
		std::fclose(Statm);
	}
	return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_CorruptTextureLoads(benchmark::State& State)
{
	const std::string Path = TextureScenePath();
	constexpr int Loads = 600;
	constexpr int WarmUp = 100;
	double Before = 0.0;
	bool bTextureBuilt = false;
	for (auto _ : State)
	{
		for (int Load = 0; Load < Loads; ++Load)
		{
			if (Load == WarmUp) Before = ResidentMegabytes();
			UWorld* World = LoadIntoNewWorld(Path);
			const auto* GameState = Cast<AQuarelViewerGameState>(World->GetGameState());
			bTextureBuilt = GameState->GetQuarelData()->GetTexture(FString((Folder() / "corrupt.jpg").c_str())) != nullptr;
			TearDown(World);
		}
	}
	const double After = ResidentMegabytes();
	State.counters["growth_MB"] = (After - Before) * 100.0 / (Loads - WarmUp);
	State.counters["rss_MB"] = After;
	State.counters["texture_built"] = bTextureBuilt ? 1 : 0;
}

void BM_MaterialKindSwitches(benchmark::State& State)
{
	UWorld* World = LoadIntoNewWorld(SwitchingScenePath());
	auto* GameState = Cast<AQuarelViewerGameState>(World->GetGameState());
	if (GameState->scenestates.Num() != 3)
	{
		State.SkipWithError("the switching scene has no states");
		TearDown(World);
		return;
	}
	constexpr int Switches = 40000;
	constexpr int WarmUp = 10000;
	double Before = 0.0;
	for (auto _ : State)
	{
		for (int Switch = 0; Switch < Switches; ++Switch)
		{
			if (Switch == WarmUp) Before = ResidentMegabytes();
			GameState->scenestates[1 + Switch % 2]->Apply();
			if (Switch % 1000 == 999) CollectGarbage();
		}
	}
	const double After = ResidentMegabytes();
	State.counters["growth_MB"] = (After - Before) * 10000.0 / (Switches - WarmUp);
	State.counters["rss_MB"] = After;
	TearDown(World);
}

// Argument: 0 runs the frames alone, 1 switches the state before each
// frame, 2 does so with the engine collecting nothing on its own.
void BM_SwitchesWithFrames(benchmark::State& State)
{
	const bool bSwitch = State.range(0) != 0;
	const bool bHoldCollection = State.range(0) == 2;
	UWorld* World = OpenBasicLevel("-Mech", SwitchingScenePath());
	auto* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (!GameState || GameState->scenestates.Num() != 3)
	{
		State.SkipWithError("the switching scene has no states");
		if (World) CloseBasicLevel();
		return;
	}
	const float Interval = GEngine->TimeBetweenPurgingPendingKillObjects;
	const int32 MaxPending = GEngine->MaxPendingKillObjects;
	if (bHoldCollection)
	{
		GEngine->TimeBetweenPurgingPendingKillObjects = std::numeric_limits<float>::infinity();
		GEngine->MaxPendingKillObjects = std::numeric_limits<int32>::max();
	}
	constexpr int Frames = 20000;
	constexpr int Sampled = 1000;
	std::vector<double> Samples;
	const int32 CollectionsBefore = GetGarbageCollectionCount();
	for (auto _ : State)
	{
		for (int Frame = 0; Frame < Frames; ++Frame)
		{
			if (bSwitch) GameState->scenestates[1 + Frame % 2]->Apply();
			TickBasicLevel();
			if ((Frame + 1) % Sampled == 0) Samples.push_back(ResidentMegabytes());
		}
	}
	const double Level = Samples.front();
	double Above = 0.0, Below = 0.0;
	for (const double Sample : Samples)
	{
		Above = std::max(Above, Sample - Level);
		Below = std::max(Below, Level - Sample);
	}
	// Least squares through (frame, resident size) over every sample.
	double MeanX = 0.0, MeanY = 0.0;
	for (size_t At = 0; At < Samples.size(); ++At)
	{
		MeanX += static_cast<double>(At + 1) * Sampled;
		MeanY += Samples[At];
	}
	MeanX /= static_cast<double>(Samples.size());
	MeanY /= static_cast<double>(Samples.size());
	double Covariance = 0.0, Variance = 0.0;
	for (size_t At = 0; At < Samples.size(); ++At)
	{
		const double X = static_cast<double>(At + 1) * Sampled - MeanX;
		Covariance += X * (Samples[At] - MeanY);
		Variance += X * X;
	}
	State.counters["rss_at_1000_MB"] = Level;
	State.counters["rss_MB"] = Samples.back();
	State.counters["max_above_MB"] = Above;
	State.counters["max_below_MB"] = Below;
	State.counters["slope_MB_per_10000"] = Variance > 0.0 ? Covariance / Variance * 10000.0 : 0.0;
	State.counters["collections"] = static_cast<double>(GetGarbageCollectionCount() - CollectionsBefore);
	State.SetLabel(bHoldCollection ? "switch and frame, no collection of the engine's own" : bSwitch ? "switch and frame" : "frames only (baseline)");
	GEngine->TimeBetweenPurgingPendingKillObjects = Interval;
	GEngine->MaxPendingKillObjects = MaxPending;
	CloseBasicLevel();
}
}

BENCHMARK(BM_CorruptTextureLoads)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MaterialKindSwitches)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SwitchesWithFrames)->Arg(0)->Arg(1)->Arg(2)->ArgName("switch")->Unit(benchmark::kMillisecond)->Iterations(1);
