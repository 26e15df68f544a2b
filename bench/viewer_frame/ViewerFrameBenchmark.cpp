// The viewer's frame after load, through the path the headless viewer runs:
// the basic level with its game mode, controller, pawn and HUD, the scene
// read by the game state, and GEngine->Tick per frame (the pawns' floor,
// wall, view and arc traces included).
//
// Scenes from the scene writer: groups of 1,000 meshes of 20 triangles,
// every mesh with its own tables and transform; 1, 10 and 100 groups.
// Modes: desktop walking (back and forth along the view), seated VR with
// the teleporter aimed, room-scale VR with the arc teleporter on, mobile VR
// (gaze) and mechanical. Then 1,000 and 2,000 meshes animated by one
// sequence of 10 keys each, and a scene-state switch over 4,000 and 50,000
// meshes, without and with a trigger part in the world.
// Last, the same view in the 10k and the 100k scene (modes but mechanical),
// the larger scene's extra meshes out of view: the 100k run reports its
// median over the 10k run's of the same mode (cpu_median_per_10_groups)
// when both ran.
//
// Then the mechanical frame of the 100k scene, every mesh in view, and the
// same with every group hidden, each against a bare loop in the same run:
// the bounds of the scene's meshes in one flat table, culled for the same
// view and the seen ones noted (what culling and recording cannot go below).
//
// Every frame is timed on its own, after a few frames left untimed: the
// counters give the median and the range (min, max) in milliseconds of the
// wall clock and of the game thread's processor time (cpu_*), which a
// machine shared with other work inflates less. The iteration time is the
// processor time.

#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "CoreUObject.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "QuarelAnimationManager.h"
#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelData.h"
#include "QuarelMeshComponent.h"
#include "QuarelSceneState.h"
#include "QuarelTransformNode.h"
#include "QuarelVRFPSCharacter.h"
#include "QuarelVRPawn.h"
#include "QuarelViewerGameState.h"
#include "Rendering/MeshElementCollector.h"
#include "Rendering/ViewCulling.h"
#include "SceneBuilder.h"
#include "StandInHeadMountedDisplay.h"
#include "World/Engine.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace qsw = quarel_scene_writer;

constexpr int MeshesPerGroup = 1000;
constexpr int TrianglesPerMesh = 20;
constexpr int UntimedFrames = 3;

std::string TempFile(const std::string& Name)
{
	return (std::filesystem::temp_directory_path() / Name).string();
}

// The same files as the load benchmark's, written once per size.
std::string LargeScenePath(int Groups)
{
	const std::string File = TempFile("quarel-bench-scene-" + std::to_string(Groups) + "-groups.vrzel");
	if (!std::filesystem::exists(File)) qsw::writeDocument(qsw::largeScene(Groups, MeshesPerGroup, TrianglesPerMesh), File);
	return File;
}

std::string MeshTransform(int Mesh)
{
	return "g" + std::to_string(Mesh / MeshesPerGroup) + "-n" + std::to_string(Mesh % MeshesPerGroup) + "-t";
}

// Every mesh turns about its place over one sequence of 10 keys.
std::string AnimatedScenePath(int Meshes)
{
	const std::string File = TempFile("quarel-bench-frame-animated-" + std::to_string(Meshes) + ".vrzel");
	if (std::filesystem::exists(File)) return File;
	qsw::Document Doc = qsw::largeScene(Meshes / MeshesPerGroup, MeshesPerGroup, TrianglesPerMesh);
	QuarelProtoBuf::KeyFrameManager* Sequence = qsw::addAnimation(Doc)->mutable_sequencecontainer()->add_sequences();
	Sequence->set_name("Turn");
	Sequence->set_sequenceguid("seq-turn");
	for (int Mesh = 0; Mesh < Meshes; ++Mesh)
	{
		const double Y = (Mesh % MeshesPerGroup) * 2.0;
		for (int Key = 0; Key < 10; ++Key)
		{
			qsw::addTransformKey(
				*Sequence, MeshTransform(Mesh), Key * 10, qsw::multiply(qsw::translation(0, Y, 0), qsw::rotationZ(Key * 36.0)), 0, Y, 0);
		}
	}
	qsw::writeDocument(Doc, File);
	return File;
}

// An initial state and two states that move every mesh of the scene.
std::string SceneStatesPath(int Meshes)
{
	const std::string File = TempFile("quarel-bench-frame-states-" + std::to_string(Meshes) + ".vrzel");
	if (std::filesystem::exists(File)) return File;
	const int Groups = Meshes / MeshesPerGroup;
	qsw::Document Doc = qsw::largeScene(Groups, MeshesPerGroup, TrianglesPerMesh);
	QuarelProtoBuf::SceneStatesContainer* States = qsw::addAnimation(Doc)->mutable_thescenestatescontainer();
	const auto AddState = [&](QuarelProtoBuf::KeyFrameManager* Timeline, const std::string& Guid, double Lift) {
		Timeline->set_name(Guid);
		QuarelProtoBuf::SceneState* State = Timeline->mutable_scenestate();
		State->set_guid(Guid);
		State->set_applytransforms(true);
		for (int Group = 0; Group < Groups; ++Group) State->add_consideredroots("g" + std::to_string(Group));
		for (int Mesh = 0; Mesh < Meshes; ++Mesh)
		{
			qsw::addTransformKey(*Timeline, MeshTransform(Mesh), 0, qsw::translation(0, (Mesh % MeshesPerGroup) * 2.0, Lift));
		}
	};
	AddState(States->mutable_initialscenestate(), "initial", 0.0);
	AddState(States->add_scenestates(), "raised", 1.0);
	AddState(States->add_scenestates(), "lowered", -1.0);
	qsw::writeDocument(Doc, File);
	return File;
}

enum class EMode
{
	DesktopWalking,
	SeatedVRAiming,
	RoomScaleVRArc,
	MobileVRGaze,
	Mechanical,
};

struct FModeSetup
{
	const char* Label;
	const char* Switches;
	// The stand-in headset's device type; -1 for none.
	int32 DisplayType;
};

FModeSetup SetupOf(EMode Mode)
{
	switch (Mode)
	{
	case EMode::DesktopWalking:
		return {"desktop walking", "-Desktop", -1};
	case EMode::SeatedVRAiming:
		return {"seated VR, teleporter aimed", "-VR", 1};
	case EMode::RoomScaleVRArc:
		return {"room-scale VR, arc on", "-VR", 3};
	case EMode::MobileVRGaze:
		return {"mobile VR gaze", "-VRMobile", 5};
	case EMode::Mechanical:
		return {"mechanical", "-Mech", -1};
	}
	return {"", "", -1};
}

// The basic level as the launcher opens it, with the scene in the mode.
UWorld* OpenLevel(const FModeSetup& Setup, const std::string& Scene)
{
	const std::string CommandLine = std::string(Setup.Switches) + " -scene=" + Scene;
	FCommandLine::Set(UTF8_TO_TCHAR(CommandLine.c_str()));
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	if (Setup.DisplayType >= 0)
	{
		// Hands at chest height, tilted up: the arc flies about a second.
		auto Display = FStandInHeadMountedDisplay::Install(Setup.DisplayType, 2);
		Display->SetHandPose(EControllerHand::Left, FRotator(20.0f, 0.0f, 0.0f), FVector(20.0f, -20.0f, 120.0f));
		Display->SetHandPose(EControllerHand::Right, FRotator(20.0f, 0.0f, 0.0f), FVector(20.0f, 20.0f, 120.0f));
	}
	FString Error;
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) return nullptr;
	return GEngine->GetGameWorld();
}

void CloseLevel()
{
	GEngine->PreExit();
	GEngine->HMDDevice.Reset();
	FCommandLine::Set(TEXT(""));
	FPlatformMisc::ResetExitRequest();
	CollectGarbage();
}

APawn* PlayerPawn(UWorld* World)
{
	APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	return Controller ? Controller->GetPawn() : nullptr;
}

// A floor under the scene where the tracked floor lies (90 below the pawn),
// where the desktop character stands too.
void SpawnFloorBelow(UWorld* World, const APawn* Pawn)
{
	AActor* Floor = World->SpawnActor<AActor>();
	UBoxComponent* Box = NewObject<UBoxComponent>(Floor);
	Floor->SetRootComponent(Box);
	Box->RegisterComponent();
	Box->SetBoxExtent(FVector(100000.0f, 100000.0f, 10.0f));
	Box->SetWorldLocation(Pawn->GetActorLocation() - FVector(0.0f, 0.0f, 100.0f));
}

// What the mode's pawn does before and during the frames; false when the
// mode's pawn did not start.
bool StartMode(EMode Mode, UWorld* World, std::function<void(int64)>& OutEachFrame)
{
	APawn* Pawn = PlayerPawn(World);
	if (!Pawn) return false;
	switch (Mode)
	{
	case EMode::DesktopWalking:
	case EMode::SeatedVRAiming:
	{
		auto* Walker = Cast<AQuarelDesktopCharacter>(Pawn);
		if (!Walker) return false;
		if (Mode == EMode::SeatedVRAiming)
		{
			auto* Seated = Cast<AQuarelVRFPSCharacter>(Pawn);
			if (!Seated) return false;
			Seated->OnTeleportBegin();
		}
		// Back and forth along the view, so the pawn stays over the scene.
		OutEachFrame = [Walker](int64 Frame) { Walker->MoveCharacterForward((Frame / 60) % 2 == 0 ? 1.0f : -1.0f); };
		return true;
	}
	case EMode::RoomScaleVRArc:
	{
		auto* RoomScale = Cast<AQuarelVRPawn>(Pawn);
		if (!RoomScale) return false;
		SpawnFloorBelow(World, RoomScale);
		RoomScale->TeleportLeftAction();
		return true;
	}
	case EMode::MobileVRGaze:
	case EMode::Mechanical:
		return true;
	}
	return false;
}

// What the last frame drew: the frame's cost follows it, not the scene's size.
void ReportScene(benchmark::State& State, UWorld* World, int Groups)
{
	State.counters["meshes"] = Groups * MeshesPerGroup;
	const auto Draws = World->GetLastFrameDraws();
	State.counters["primitives"] = World->GetScenePrimitives().Num();
	State.counters["draws"] = Draws.IsValid() && Draws->GetNumViews() > 0 ? Draws->GetMeshBatches(0).Num() : 0;
}

double ThreadMilliseconds()
{
	timespec Now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
	return Now.tv_sec * 1e3 + Now.tv_nsec / 1e6;
}

struct FFrameTimes
{
	std::vector<double> Wall;
	std::vector<double> Processor;

	// Times Work and returns its processor time in seconds.
	double Time(const std::function<void()>& Work)
	{
		const auto Start = std::chrono::steady_clock::now();
		const double StartProcessor = ThreadMilliseconds();
		Work();
		Processor.push_back(ThreadMilliseconds() - StartProcessor);
		Wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
		return Processor.back() / 1000.0;
	}

	void Report(benchmark::State& State) const
	{
		ReportSeries(State, "", Wall);
		ReportSeries(State, "cpu_", Processor);
	}

private:
	static void ReportSeries(benchmark::State& State, const std::string& Prefix, std::vector<double> Milliseconds)
	{
		if (Milliseconds.empty()) return;
		std::sort(Milliseconds.begin(), Milliseconds.end());
		State.counters[Prefix + "median_ms"] = Milliseconds[Milliseconds.size() / 2];
		State.counters[Prefix + "min_ms"] = Milliseconds.front();
		State.counters[Prefix + "max_ms"] = Milliseconds.back();
	}
};

void Frame()
{
	GEngine->Tick(1.0f / 60.0f);
}

// One frame per iteration, each timed on its own; returns the median
// processor time of a frame in milliseconds.
double RunFrames(benchmark::State& State, const std::function<void(int64)>& EachFrame)
{
	for (int Frame = 0; Frame < UntimedFrames; ++Frame)
	{
		if (EachFrame) EachFrame(Frame);
		::Frame();
	}
	FFrameTimes Times;
	int64 Count = UntimedFrames;
	for (auto _ : State)
	{
		if (EachFrame) EachFrame(Count);
		++Count;
		State.SetIterationTime(Times.Time(::Frame));
	}
	Times.Report(State);
	return State.counters["cpu_median_ms"];
}

// Arguments: groups of 1,000 meshes, mode.
void BM_ViewerFrame(benchmark::State& State)
{
	const int Groups = static_cast<int>(State.range(0));
	const EMode Mode = static_cast<EMode>(State.range(1));
	const FModeSetup Setup = SetupOf(Mode);
	UWorld* World = OpenLevel(Setup, LargeScenePath(Groups));
	std::function<void(int64)> EachFrame;
	if (!StartMode(Mode, World, EachFrame))
	{
		State.SkipWithError("the mode's pawn did not start");
		CloseLevel();
		return;
	}
	RunFrames(State, EachFrame);
	ReportScene(State, World, Groups);
	State.SetLabel(Setup.Label);
	CloseLevel();
}

// Where the same view starts: between the tenth group of meshes and the
// eleventh (the groups run along -X in the world), half way along the
// groups, at the height of a standing pawn.
const FVector SameViewLocation(-9500.0f, 100000.0f, 70.0f);
// Looking back over the first ten groups, so the meshes a larger scene adds
// (from the eleventh group on) are all behind the view.
const FRotator SameViewRotation(0.0f, 0.0f, 0.0f);

// The mode's pawn at the same view, over a floor; false when there is no pawn.
bool SetDownAtTheSameView(EMode Mode, UWorld* World)
{
	auto* Controller = World ? Cast<AQuarelController>(World->GetFirstPlayerController()) : nullptr;
	APawn* Pawn = PlayerPawn(World);
	if (!Controller || !Pawn) return false;
	// The VR pawns turn with the controller's rotation.
	Controller->SetControlRotation(SameViewRotation);
	Controller->SetPawnPositionAndDirection(SameViewLocation, SameViewRotation);
	// The room-scale mode lays its own.
	if (Mode != EMode::RoomScaleVRArc) SpawnFloorBelow(World, Pawn);
	return true;
}

// The 10k scene's median frame per mode, for the ratio of the 100k scene's
// run that follows in the same run.
std::map<int, double>& SameViewMedianOfTenGroups()
{
	static std::map<int, double> Medians;
	return Medians;
}

// Arguments: groups of 1,000 meshes, mode (not mechanical, which frames the
// whole scene). The pawn set down at the same pose over the same meshes in
// either scene: what the frame costs beyond its draws is what the size of
// the scene costs.
void BM_SameViewFrame(benchmark::State& State)
{
	const int Groups = static_cast<int>(State.range(0));
	const EMode Mode = static_cast<EMode>(State.range(1));
	const FModeSetup Setup = SetupOf(Mode);
	UWorld* World = OpenLevel(Setup, LargeScenePath(Groups));
	std::function<void(int64)> EachFrame;
	if (!SetDownAtTheSameView(Mode, World) || !StartMode(Mode, World, EachFrame))
	{
		State.SkipWithError("the mode's pawn did not start");
		CloseLevel();
		return;
	}
	const double Median = RunFrames(State, EachFrame);
	ReportScene(State, World, Groups);
	if (Groups == 10) SameViewMedianOfTenGroups()[static_cast<int>(Mode)] = Median;
	const auto TenGroups = SameViewMedianOfTenGroups().find(static_cast<int>(Mode));
	if (Groups != 10 && TenGroups != SameViewMedianOfTenGroups().end() && TenGroups->second > 0.0)
	{
		State.counters["cpu_median_per_10_groups"] = Median / TenGroups->second;
	}
	State.SetLabel(Setup.Label);
	CloseLevel();
}

// Argument: animated meshes; desktop mode, the pawn standing, the sequence looping.
void BM_AnimatedFrame(benchmark::State& State)
{
	const int Meshes = static_cast<int>(State.range(0));
	UWorld* World = OpenLevel(SetupOf(EMode::DesktopWalking), AnimatedScenePath(Meshes));
	AQuarelViewerGameState* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (!GameState || GameState->sequences.Num() != 1 || !PlayerPawn(World))
	{
		State.SkipWithError("the animated scene did not load");
		CloseLevel();
		return;
	}
	GameState->sequences[0]->Play(true, true, 0, 0, 1.0f);
	RunFrames(State, nullptr);
	State.counters["meshes"] = Meshes;
	CloseLevel();
}

// A part that answers overlaps, far from the scene: with it in the world a
// switch can no longer leave out the pass through the initial placement.
void AddFarTrigger(UWorld* World)
{
	AActor* Trigger = World->SpawnActor<AActor>();
	USphereComponent* Sphere = NewObject<USphereComponent>(Trigger);
	Trigger->SetRootComponent(Sphere);
	Sphere->SetSphereRadius(5.0f, false);
	Sphere->SetCollisionProfileName(TEXT("OverlapAll"));
	Sphere->RegisterComponent();
	Sphere->SetWorldLocation(FVector(1.0e6f, 0.0f, 0.0f));
}

// Arguments: meshes the states govern, whether a trigger part is in the
// world (1) or not (0, the same run's baseline). Each iteration applies the
// other state and draws the frame that shows it.
void BM_SceneStateSwitch(benchmark::State& State)
{
	const int Meshes = static_cast<int>(State.range(0));
	const bool bTrigger = State.range(1) != 0;
	UWorld* World = OpenLevel(SetupOf(EMode::Mechanical), SceneStatesPath(Meshes));
	AQuarelViewerGameState* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (!GameState || GameState->scenestates.Num() != 3 || !PlayerPawn(World))
	{
		State.SkipWithError("the scene states did not load");
		CloseLevel();
		return;
	}
	if (bTrigger) AddFarTrigger(World);
	for (int Frame = 0; Frame < UntimedFrames; ++Frame) ::Frame();
	FFrameTimes Times;
	// The switch alone, without the frame that shows it.
	std::vector<double> ApplyProcessor;
	int64 Switches = 0;
	for (auto _ : State)
	{
		AQuarelSceneState* Next = GameState->scenestates[1 + (Switches++ % 2)];
		State.SetIterationTime(Times.Time([&] {
			const double Start = ThreadMilliseconds();
			Next->Apply();
			ApplyProcessor.push_back(ThreadMilliseconds() - Start);
			::Frame();
		}));
	}
	Times.Report(State);
	std::sort(ApplyProcessor.begin(), ApplyProcessor.end());
	if (!ApplyProcessor.empty()) State.counters["cpu_apply_median_ms"] = ApplyProcessor[ApplyProcessor.size() / 2];
	State.counters["meshes"] = Meshes;
	State.SetLabel(bTrigger ? "with a trigger part" : "no trigger (baseline)");
	CloseLevel();
}

// The bounds of the meshes that draw, in list order.
std::vector<FBoxSphereBounds> MeshBoundsTable(UWorld* World)
{
	std::vector<FBoxSphereBounds> Table;
	for (const UPrimitiveComponent* Primitive : World->GetScenePrimitives())
	{
		if (Primitive && Primitive->IsA<UQuarelMeshComponent>() && Primitive->SceneProxy && !Primitive->SceneProxy->DrawsNothing())
		{
			Table.push_back(Primitive->Bounds);
		}
	}
	return Table;
}

// Culls Table for the player's view and notes the seen ones; returns how many.
int32 BareBoundsLoop(UWorld* World, const std::vector<FBoxSphereBounds>& Table, std::vector<int32>& Seen)
{
	const FFrameCulling Culling = FFrameCulling::ForPlayerCamera(World->GetFirstPlayerController()->PlayerCameraManager);
	Seen.clear();
	for (int32 Index = 0; Index < static_cast<int32>(Table.size()); ++Index)
	{
		if (Culling.IsSeen(Table[Index])) Seen.push_back(Index);
	}
	benchmark::DoNotOptimize(Seen.data());
	return static_cast<int32>(Seen.size());
}

// Argument: 1 to hide every group first. Mechanical mode over the 100k
// scene; each iteration times a frame, then the bare loop over the bounds
// of the meshes (as shown before hiding) for the same view.
void BM_MechanicalFrameAgainstBoundsLoop(benchmark::State& State)
{
	constexpr int Groups = 100;
	const bool bHidden = State.range(0) != 0;
	UWorld* World = OpenLevel(SetupOf(EMode::Mechanical), LargeScenePath(Groups));
	AQuarelViewerGameState* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	std::function<void(int64)> EachFrame;
	if (!GameState || !StartMode(EMode::Mechanical, World, EachFrame))
	{
		State.SkipWithError("the mode's pawn did not start");
		CloseLevel();
		return;
	}
	for (int Frame = 0; Frame < UntimedFrames; ++Frame) ::Frame();
	const std::vector<FBoxSphereBounds> Table = MeshBoundsTable(World);
	if (bHidden)
	{
		for (int Group = 0; Group < Groups; ++Group)
		{
			FQuarelEntity* Entity = GameState->GetQuarelData()->GetQuarelEntity(FString(TEXT("g")) + FString::FromInt(Group));
			auto* Node = Entity && Entity->IsUObject() ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
			if (Node) Node->SetVisible(false);
		}
		for (int Frame = 0; Frame < UntimedFrames; ++Frame) ::Frame();
	}
	FFrameTimes Frames;
	FFrameTimes Loops;
	std::vector<int32> Seen;
	int32 LoopSeen = 0;
	for (auto _ : State)
	{
		State.SetIterationTime(Frames.Time(::Frame));
		Loops.Time([&] { LoopSeen = BareBoundsLoop(World, Table, Seen); });
	}
	Frames.Report(State);
	std::vector<double> LoopTimes = Loops.Processor;
	std::sort(LoopTimes.begin(), LoopTimes.end());
	if (!LoopTimes.empty())
	{
		const double LoopMedian = LoopTimes[LoopTimes.size() / 2];
		State.counters["loop_cpu_median_ms"] = LoopMedian;
		State.counters["loop_cpu_min_ms"] = LoopTimes.front();
		State.counters["loop_cpu_max_ms"] = LoopTimes.back();
		if (LoopMedian > 0.0) State.counters["cpu_median_per_loop"] = State.counters["cpu_median_ms"] / LoopMedian;
	}
	State.counters["loop_seen"] = LoopSeen;
	ReportScene(State, World, Groups);
	State.SetLabel(bHidden ? "mechanical, every group hidden" : "mechanical, every mesh in view");
	CloseLevel();
}

void SameViewArguments(benchmark::internal::Benchmark* Benchmark)
{
	for (const int Groups : {10, 100})
	{
		for (int Mode = 0; Mode < static_cast<int>(EMode::Mechanical); ++Mode) Benchmark->Args({Groups, Mode});
	}
}

void ViewerFrameArguments(benchmark::internal::Benchmark* Benchmark)
{
	for (const int Groups : {1, 10, 100})
	{
		for (int Mode = 0; Mode <= static_cast<int>(EMode::Mechanical); ++Mode) Benchmark->Args({Groups, Mode});
	}
}
}

// A fixed number of frames per scene: the large scenes' frames are long
// before the work this measures is done, and each run loads its level.
BENCHMARK(BM_ViewerFrame)->Apply(ViewerFrameArguments)->ArgNames({"groups", "mode"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_AnimatedFrame)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SceneStateSwitch)
	->ArgsProduct({{4000, 50000}, {0, 1}})
	->ArgNames({"meshes", "trigger"})
	->UseManualTime()
	->Unit(benchmark::kMillisecond)
	->Iterations(10);
// Frames of a few milliseconds at most: two walks along the view and back.
BENCHMARK(BM_MechanicalFrameAgainstBoundsLoop)->Arg(0)->Arg(1)->ArgName("hidden")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_SameViewFrame)->Apply(SameViewArguments)->ArgNames({"groups", "mode"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
