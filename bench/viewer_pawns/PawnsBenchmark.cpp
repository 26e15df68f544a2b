// One frame of a navigation pawn in a large generated scene (4 groups of
// 1000 meshes of 20 triangles; the room-scale pawn in 4 and 8): the seated VR pawn walking with its
// teleporter aimed (the view's hit traced and the marker moved every frame)
// against the desktop pawn walking. The pawns' own work is the floor and
// wall traces of their movement; the teleporter adds one screen trace. The
// ratio of the two figures is what aiming costs. The room-scale VR pawn
// with its arc teleporter on rebuilds the arc every frame (up to 60 swept
// segments, a new spline mesh per segment, a collection asked for and run
// between frames).

#include "../common/GeneratedScenePath.h"
#include "Components/BoxComponent.h"
#include "CoreUObject.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelVRActor.h"
#include "QuarelVRPawn.h"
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
// The basic level with the scene of Groups open in the mode of Switches.
void OpenLevel(const char* Switches, int32 DisplayType, int Groups = 4)
{
	const std::string CommandLine = std::string(Switches) + " -scene=" + GeneratedScenePath(Groups);
	FCommandLine::Set(UTF8_TO_TCHAR(CommandLine.c_str()));
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	if (DisplayType >= 0)
	{
		// Hands at chest height, tilted up: the arc flies about a second.
		auto Display = FStandInHeadMountedDisplay::Install(DisplayType, 2);
		Display->SetHandPose(EControllerHand::Left, FRotator(20.0f, 0.0f, 0.0f), FVector(20.0f, -20.0f, 120.0f));
		Display->SetHandPose(EControllerHand::Right, FRotator(20.0f, 0.0f, 0.0f), FVector(20.0f, 20.0f, 120.0f));
	}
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

void BM_RoomScaleVRPawnFrameTeleporting(benchmark::State& State)
{
	OpenLevel("-VR", 3, static_cast<int>(State.range(0)));
	auto* Pawn = Cast<AQuarelVRPawn>(GEngine->GetGameWorld()->GetFirstPlayerController()->GetPawn());
	if (!Pawn)
	{
		State.SkipWithError("the room-scale pawn did not start");
		CloseLevel();
		return;
	}
	// A floor under the scene where the tracked floor lies (90 below the pawn).
	AActor* Floor = GEngine->GetGameWorld()->SpawnActor<AActor>();
	UBoxComponent* Box = NewObject<UBoxComponent>(Floor);
	Floor->SetRootComponent(Box);
	Box->RegisterComponent();
	Box->SetBoxExtent(FVector(100000.0f, 100000.0f, 10.0f));
	Box->SetWorldLocation(Pawn->GetActorLocation() - FVector(0.0f, 0.0f, 100.0f));
	Pawn->TeleportLeftAction();
	int64 Segments = 0;
	for (auto _ : State)
	{
		GEngine->Tick(1.0f / 60.0f);
		Segments += Pawn->GetLeftHand()->GetArcSegments().Num();
	}
	State.counters["segments"] = benchmark::Counter(static_cast<double>(Segments), benchmark::Counter::kAvgIterations);
	CloseLevel();
}
BENCHMARK(BM_RoomScaleVRPawnFrameTeleporting)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
