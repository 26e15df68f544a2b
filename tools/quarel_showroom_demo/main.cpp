// The showroom screen, headless, over the showroom in the current folder:
//   quarel_showroom_demo [DPI scale]   (run where "ShowRoom" is)
// Opens the viewer's level on the showroom, prints the tiles with their grid
// cells, clicks the first package in mobile 3D, and prints the level options
// the click wrote and the scene the reopened level holds.
#include "QuarelToolOptions.h"
#include "Blueprint/WidgetInput.h"
#include "Components/UniformGridPanel.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "MobileShowRoom/QuarelShowRoomWidgetElement.h"
#include "QuarelHUD.h"
#include "QuarelSceneSummary.h"
#include "World/Engine.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Drives the showroom screen as a user would and prints what is seen at each stage. OpenShowRoom
// starts the engine, loads the level in showroom mode and hands back the browser widget from the
// player's HUD; main then sizes the viewport, fills the browser, lists its tiles and clicks the
// first package. Time moves only through Tick, so the level change that follows the click needs
// the ticks after it. The engine's record then gives the options of that change, and the new world
// is described last.
void Print(const FString& Text)
{
	std::printf("%s\n", TCHAR_TO_UTF8(*Text));
}

int64 FramesTicked = 0;

// Rounds the time to whole frames of 1/60 s, so 1.1 s gives 66 frames and 0.1 s gives 6. The
// running total in FramesTicked goes into the scene description at the end.
void Tick(float Seconds)
{
	for (int32 Frame = 0; Frame < static_cast<int32>(Seconds * 60.0f + 0.5f); ++Frame, ++FramesTicked) GEngine->Tick(1.0f / 60.0f);
}

UQuarelShowRoomWidget* OpenShowRoom()
{
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	// As the HUD's way back to the showroom opens it.
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel?scene=\"h\" -ShowRoomMode")), Error))
		Print(FString(TEXT("cannot open the level: ")) + Error);
	// Each step yields null when the one before it is missing, so a level that failed to load ends
	// as a null result here and main reports it.
	UWorld* World = GEngine->GetGameWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	const AQuarelHUD* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr;
	UQuarelShowRoomWidget* Browser = HUD ? HUD->GetShowRoomWidget() : nullptr;
	return Browser && Browser->IsInViewport() ? Browser : nullptr;
}
}

const char* const ToolUsage = "usage: quarel_showroom_demo [DPI scale]\n"
							  "  Opens the showroom screen over the \"ShowRoom\" in the current folder, prints its\n"
							  "  tiles, clicks the first package and prints the scene the level reopens with.\n";

int main(int ArgC, char** ArgV)
{
	const int OptionStatus = quarel_tools::checkToolOptions(ArgC, ArgV, ToolUsage);
	if (OptionStatus >= 0) return OptionStatus;
	if (ArgC > 2) return quarel_tools::usageError(ToolUsage);
	double Scale = 1.0;
	// Without an argument Scale keeps its 1.0. Text that is not a finite number from 0.25 to 8,
	// such as "nan", ends the run with an error before the engine is started.
	if (ArgC > 1 && !quarel_tools::finiteNumberIn(ArgV[1], 0.25, 8.0, Scale))
		return quarel_tools::valueError(quarel_tools::toolName(ArgC, ArgV), "DPI scale", ArgV[1], "a number from 0.25 to 8");
	// A scale of 1.0 makes the viewport 1920 by 1080, and 0.25 makes it 480 by 270.
	const float DPIScale = float(Scale);
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	if (!Browser)
	{
		Print(TEXT("the showroom screen did not open"));
		return 1;
	}
	// The DPI scale is the viewport's shorter side over 1080.
	GEngine->GameViewport->SetViewportSize(FVector2D(DPIScale * 1080.0f * 16.0f / 9.0f, DPIScale * 1080.0f));
	Browser->FillData();
	Print(FString::Printf(TEXT("catalog \"%s\" (%s), DPI scale %.2f"), *Browser->ActiveCatalog.Title, *Browser->ActiveCatalog.GUID, DPIScale));

	UQuarelShowRoomWidgetElement* First = nullptr;
	for (UPanelSlot* Slot : Browser->ModelsContainer->GetSlots())
	{
		const UUniformGridSlot* Cell = Cast<UUniformGridSlot>(Slot);
		auto* Tile = Cast<UQuarelShowRoomWidgetElement>(Slot->Content);
		// A slot whose content is not a package tile is printed under this fixed title and is
		// never picked as the one to click.
		const FString Title = Tile ? Tile->GetPackageData().Title : FString(TEXT("Add 3D Model"));
		Print(FString::Printf(TEXT("tile (%d, %d): %s"), Cell ? Cell->GetColumn() : -1, Cell ? Cell->GetRow() : -1, *Title));
		if (Tile && !First) First = Tile;
	}
	if (!First)
	{
		Print(TEXT("no package to open"));
		return 1;
	}

	Print(FString(TEXT("click on ")) + First->GetPackageData().Title);
	// Press and release at the same point make up one click.
	FWidgetInput::MouseButtonDown(First, FVector2D(0.0f, 0.0f));
	FWidgetInput::MouseButtonUp(First, FVector2D(0.0f, 0.0f));
	Print(Browser->ProgressBarWidget && Browser->ProgressBarWidget->IsInViewport() ? TEXT("progress bar shown") : TEXT("no progress bar"));
	// 66 frames pass before the record is read. Browser and First are not used after this, since
	// the level that holds them is about to be replaced.
	Tick(1.1f);
	const TArray<FRecordedLevelOpen>& Opens = FEngineRecord::Get().LevelOpens;
	if (Opens.Num() == 0)
	{
		Print(TEXT("no level was opened"));
		return 1;
	}
	Print(FString(TEXT("level options: ")) + Opens.Last().Options);
	// Six more frames run before the scene is described. The world is then fetched anew from the
	// engine instead of being kept from before the click.
	Tick(0.1f);
	std::fputs(TCHAR_TO_UTF8(*DescribeScene(GEngine->GetGameWorld(), FramesTicked)), stdout);
	GEngine->PreExit();
	return 0;
}
