// One frame of a navigation pawn in a large generated scene (4 groups of
// 1000 meshes of 20 triangles): the seated VR pawn walking with its
// teleporter aimed (the view's hit traced and the marker moved every frame)
// against the desktop pawn walking. The pawns' own work is the floor and
// wall traces of their movement; the teleporter adds one screen trace. The
// ratio of the two figures is what aiming costs.

#include "CoreUObject.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelVRFPSCharacter.h"
#include "SceneBuilder.h"
#include "StandInHeadMountedDisplay.h"
#include "World/Engine.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
std::string ScenePath()
{
	const std::string File = (std::filesystem::temp_directory_path() / "quarel-bench-pawns-4000.vrzel").string();
	if (!std::filesystem::exists(File)) quarel_scene_writer::writeDocument(quarel_scene_writer::largeScene(4, 1000, 20), File);
	return File;
}

// The basic level with the scene open in the mode of Switches.
void OpenLevel(const char* Switches, int32 DisplayType)
{
	const std::string CommandLine = std::string(Switches) + " -scene=" + ScenePath();
	FCommandLine::Set(UTF8_TO_TCHAR(CommandLine.c_str()));
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	if (DisplayType >= 0) FStandInHeadMountedDisplay::Install(DisplayType, 2);
	FString Error;
	GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error);
}

void CloseLevel()
{
	GEngine->PreExit();
	GEngine->HMDDevice.Reset();
	CollectGarbage();
}

template <typename PawnType>
void RunFrames(benchmark::State& State, bool bAim)
{
	PawnType* Pawn = Cast<PawnType>(GEngine->GetGameWorld()->GetFirstPlayerController()->GetPawn());
	if (!Pawn)
	{
		State.SkipWithError("the mode's pawn did not start");
		return;
	}
	if constexpr (std::is_same_v<PawnType, AQuarelVRFPSCharacter>)
	{
		if (bAim) Pawn->OnTeleportBegin();
	}
	int64 Frame = 0;
	for (auto _ : State)
	{
		// Back and forth along the view, so the pawn stays over the scene.
		Pawn->MoveCharacterForward((Frame++ / 60) % 2 == 0 ? 1.0f : -1.0f);
		GEngine->Tick(1.0f / 60.0f);
	}
}

void BM_DesktopPawnFrame(benchmark::State& State)
{
	OpenLevel("-Desktop", -1);
	RunFrames<AQuarelDesktopCharacter>(State, false);
	CloseLevel();
}
BENCHMARK(BM_DesktopPawnFrame)->Unit(benchmark::kMicrosecond);

void BM_SeatedVRPawnFrameAiming(benchmark::State& State)
{
	OpenLevel("-VR", 1);
	RunFrames<AQuarelVRFPSCharacter>(State, true);
	CloseLevel();
}
BENCHMARK(BM_SeatedVRPawnFrameAiming)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
