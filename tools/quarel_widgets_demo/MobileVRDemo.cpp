// Opens the basic level in mobile VR, looks down at the quick-access menu,
// rests the gaze on its teleport button and prints the dwell progress every
// quarter second until the button selects and teleporting switches on.
#include "MobileVRDemo.h"

#include "Components/CameraComponent.h"
#include "Components/WidgetComponent.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "GUI/QuarelFreeInteractionGUIActor.h"
#include "Misc/CommandLine.h"
#include "QuarelController.h"
#include "QuarelInteractionHandler.h"
#include "QuarelQuickAccessButtonType.h"
#include "QuarelVRMobileCharacter.h"
#include "World/Engine.h"
#include "World/World.h"

#include <cstdio>

namespace
{
// Simulates a user who selects a menu button by looking at it. RunMobileVRDemo puts the mode on
// the command line, starts the engine and calls Run, which finds the pawn and its menu, aims the
// camera once and then ticks frame by frame. The interaction handler's progress and the pawn's
// teleport state, read after each tick, tell when the dwell has selected the button.
constexpr float FrameSeconds = 1.0f / 60.0f;
// Serves as the index into the ring's buttons as well as the button's type, so the list has to be
// in the order of the enum.
constexpr int32 Teleport = static_cast<int32>(EQuickAccessButtonType::eNavigation);

// Turns the camera to the middle of the button, 0.6 of the ring's radius out.
void GazeAtButton(AQuarelVRMobileCharacter& Pawn, AQuarelFreeInteractionGUIActor& Menu, int32 Index)
{
	const FVector2D Direction = Menu.GetQuickWidget()->GetButtons()[Index]->Direction;
	// Directions have y up while widget points have y down, hence the flip. The distance is 0.6 *
	// 512 = 307.2 units from the centre.
	const FVector2D Point = FVector2D(Direction.X, -Direction.Y) * (0.6f * 512.0f);
	// In the component's own space widget right is -Y and widget down is -Z. Direction (0, 1)
	// gives the point (0, -307.2) and so the local position (0, 0, 307.2), above the centre.
	const FVector World = Menu.GetQuickAccessWidget()->GetComponentTransform().TransformPosition(FVector(0.0f, -Point.X, -Point.Y));
	Pawn.GetCamera()->SetWorldRotation((World - Pawn.GetCamera()->GetComponentLocation()).Rotation());
}

int Run()
{
	FString Error;
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) std::printf("cannot open the level: %s\n", TCHAR_TO_UTF8(*Error));
	UWorld* World = GEngine->GetGameWorld();
	auto* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
	auto* Pawn = Controller ? Cast<AQuarelVRMobileCharacter>(Controller->GetPawn()) : nullptr;
	AQuarelFreeInteractionGUIActor* Menu = Pawn ? Pawn->GetFreeInteractionGUI() : nullptr;
	UQuarelCircleMenuWidget* Ring = Menu ? Menu->GetQuickWidget() : nullptr;
	// This also guards the indexing in GazeAtButton, which does no check of its own.
	if (!Ring || Ring->GetButtons().Num() <= Teleport)
	{
		std::printf("mobile VR: the quick-access menu is missing\n");
		return 1;
	}
	GazeAtButton(*Pawn, *Menu, Teleport);
	std::printf(
		"mobile VR: looking down at the quick-access menu, gaze on the teleport button (teleport %s)\n", Pawn->IsTeleportActive() ? "on" : "off");
	UQuarelInteractionHandler* Handler = Pawn->GetInteractionHandler();
	// 240 frames of 1/60 s make the limit of 4 s.
	for (int32 Frame = 1; Frame <= 4 * 60; ++Frame)
	{
		GEngine->Tick(FrameSeconds);
		const float Progress = Handler->GetFreeInteractionData().Progress;
		// Either sign counts as a selection, so the wait also ends when teleporting is on while
		// the progress reads 1 or less.
		if (Progress > 1.0f || Pawn->IsTeleportActive())
		{
			std::printf("  %.2f s: progress %.2f, selected: teleport %s, button %s\n", Frame * FrameSeconds, Progress,
				Pawn->IsTeleportActive() ? "on" : "off", Ring->IsButtonActive(Teleport) ? "toggled on" : "off");
			return 0;
		}
		// 15 frames are a quarter of a second.
		if (Frame % 15 == 0) std::printf("  %.2f s: progress %.2f\n", Frame * FrameSeconds, Progress);
	}
	std::printf("  no selection after 4 s\n");
	return 1;
}
}

int RunMobileVRDemo()
{
	// Set before Init and LoadMap, so that the mode is in place by the time the level creates its
	// pawn; Run needs the mobile VR pawn.
	FCommandLine::Set(TEXT("-VRMobile"));
	// An engine left by an earlier demo in the same process is used again, and Init runs on it in
	// both cases.
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	const int Result = Run();
	GEngine->PreExit();
	return Result;
}
