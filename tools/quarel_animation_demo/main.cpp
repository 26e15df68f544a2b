// Opens a scene in the headless viewer level, plays its "Spin" sequence
// printing the spinning part's turn every 0.25 s and the finish, then
// applies scene states 1 and 0 and prints the visible parts and the camera
// fades each recorded:
//   quarel_animation_demo <actions sample>
#include "QuarelToolOptions.h"
#include "GameFramework/PlayerCameraManager.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelSceneState.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/Engine.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <cstdio>

namespace
{
// The demo's clock: main passes this fixed step to each Tick, so the printed times don't depend on
// how fast the machine runs.
constexpr float FrameSeconds = 1.0f / 60.0f;
// 15 steps of 1/60 s make the 0.25 s between two printed lines.
constexpr int32 PrintEveryFrames = 15;
// Ends the loop after 600 / 60 = 10 s if the finish hasn't come by then, and main returns 1.
constexpr int32 MaxFrames = 600;

// Remembers when the timeline said it had finished.
class UFinishPrinter : public UObject
{
	GENERATED_BODY(UFinishPrinter, UObject)

public:
	// Runs inside GEngine->Tick through the delegate bound in main. It prints the Seconds set just
	// before that Tick, and bFinished then ends main's loop.
	void OnFinished()
	{
		bFinished = true;
		std::printf("\"Spin\" finished after %.2f s\n", Seconds);
	}
	float Seconds = 0.0f;
	bool bFinished = false;
};
DEFINE_UCLASS(UFinishPrinter)

AQuarelAnimationManager* FindSequence(AQuarelViewerGameState* GameState, const TCHAR* Name)
{
	for (AQuarelAnimationManager* Sequence : GameState->sequences)
	{
		// Empty slots are skipped and letter case is ignored; of several sequences with the same
		// name the first wins.
		if (Sequence && Sequence->timelineName.Equals(Name, ESearchCase::IgnoreCase)) return Sequence;
	}
	return nullptr;
}

AQuarelTransformNode* FindNode(AQuarelViewerGameState* GameState, const FString& Guid)
{
	FQuarelEntity* Entity = GameState->GetQuarelData()->GetQuarelEntity(Guid);
	// Null stands for three cases: no such entity, an entity without a UObject, and a UObject that
	// isn't a transform node. The callers test for it.
	return Entity && Entity->IsUObject() ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
}

void PrintSceneState(AQuarelViewerGameState* GameState, int32 Index)
{
	// The record can already hold earlier fades, so the count taken before SetSceneState marks
	// where this state's own begin: with 2 before and 3 after, only index 2 is printed.
	const int32 FadesBefore = FEngineRecord::Get().CameraFades.Num();
	GameState->SetSceneState(Index);
	AQuarelSceneState* State = GameState->scenestates.IsValidIndex(Index) ? GameState->scenestates[Index] : nullptr;
	std::printf("scene state %d \"%s\":\n  visible:", Index, State ? TCHAR_TO_UTF8(*State->timelineName) : "(none)");
	for (int32 Part = 0; Part < 6; ++Part)
	{
		const FString Guid = FString::Printf(TEXT("part%d"), Part);
		// A part missing from the scene is left out just like a hidden one.
		AQuarelTransformNode* Node = FindNode(GameState, Guid);
		if (Node && Node->IsVisible()) std::printf(" %s", TCHAR_TO_UTF8(*Guid));
	}
	const TArray<FRecordedCameraFade>& Fades = FEngineRecord::Get().CameraFades;
	std::printf("\n  fades: %d", Fades.Num() - FadesBefore);
	for (int32 Fade = FadesBefore; Fade < Fades.Num(); ++Fade)
	{
		std::printf(" (alpha %.1f to %.1f over %.1f s, black %s)", Fades[Fade].FromAlpha, Fades[Fade].ToAlpha, Fades[Fade].Duration,
			Fades[Fade].Color.Equals(FLinearColor::Black) ? "yes" : "no");
	}
	std::printf("\n");
}
}

const char* const ToolUsage = "usage: quarel_animation_demo <actions sample>\n"
							  "  Plays the scene's \"Spin\" sequence and applies scene states 1 and 0, printing each.\n";

int main(int ArgC, char** ArgV)
{
	const int OptionStatus = quarel_tools::checkToolOptions(ArgC, ArgV, ToolUsage);
	if (OptionStatus >= 0) return OptionStatus;
	if (ArgC != 2) return quarel_tools::usageError(ToolUsage);
	GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	const FString Url = FString(TEXT("/Game/Maps/BasicLevel?scene=")) + UTF8_TO_TCHAR(ArgV[1]);
	UWorld* World = GEngine->LoadMap(FURL(Url), Error) ? GEngine->GetGameWorld() : nullptr;
	AQuarelViewerGameState* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	AQuarelAnimationManager* Spin = GameState ? FindSequence(GameState, TEXT("Spin")) : nullptr;
	AQuarelTransformNode* Spinner = GameState ? FindNode(GameState, TEXT("part5")) : nullptr;
	if (!Spin || !Spinner)
	{
		std::fprintf(stderr, "%s: no \"Spin\" sequence and part5 in this scene %s\n", ArgV[1], TCHAR_TO_UTF8(*Error));
		GEngine->PreExit();
		return 1;
	}

	UFinishPrinter* Printer = NewObject<UFinishPrinter>(GetTransientPackage());
	Spin->onAnimationFinished.AddDynamic(Printer, &UFinishPrinter::OnFinished);
	// As the play-sequence action plays it: full range, without loop, speed 1.
	Spin->Play(false, true, 0, 0, 1.0f);
	std::printf("\"Spin\": frames %d to %d at 30 frames per second\n", Spin->playStart, Spin->playEnd);
	for (int32 Frame = 1; Frame <= MaxFrames && !Printer->bFinished; ++Frame)
	{
		// Set before Tick, because OnFinished prints it while Tick runs; set afterwards, the
		// finish would show the time of the frame before.
		Printer->Seconds = Frame * FrameSeconds;
		GEngine->Tick(FrameSeconds);
		// The finishing frame gets a line of its own even between two marks, such as frame 70,
		// which 15 doesn't divide.
		if (Frame % PrintEveryFrames == 0 || Printer->bFinished)
		{
			std::printf(
				"  %.2f s: frame %d, %s turned %.1f degrees\n", Printer->Seconds, Spin->currentFrame, "part5", Spinner->GetActorRotation().Yaw);
		}
	}
	PrintSceneState(GameState, 1);
	PrintSceneState(GameState, 0);
	GEngine->PreExit();
	// Only the finish of "Spin" decides the status; the scene states printed above don't change
	// it.
	return Printer->bFinished ? 0 : 1;
}
