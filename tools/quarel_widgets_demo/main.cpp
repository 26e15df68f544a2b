// The viewer's widgets, headless, on the basic level:
//   quarel_widgets_demo [desktop]
// Desktop mode opens the general circle menu and prints its view toggles
// and the viewport's paint record, clicks "Fly View" with the pointer and
// prints the pawn flying, then shows a picking panel, clicks OK and prints
// the panel hiding when its closing animation ends.
#include "QuarelToolOptions.h"
#include "Blueprint/WidgetWindow.h"
#include "Components/Button.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "GUI/QuarelItem.h"
#include "GUI/QuarelList.h"
#include "GUI/QuarelOptions.h"
#include "MobileVRDemo.h"
#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelHUD.h"
#include "World/Engine.h"
#include "World/World.h"

#include <cstdio>

namespace
{
void Print(const FString& Text)
{
	std::printf("%s\n", TCHAR_TO_UTF8(*Text));
}

void Tick(int32 Frames)
{
	for (int32 Frame = 0; Frame < Frames; ++Frame) GEngine->Tick(1.0f / 60.0f);
}

void PrintToggles(const UQuarelCircleMenuWidget& Menu)
{
	FString Line(TEXT("menu opened:"));
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Line += FString::Printf(
			TEXT("%s %s %s"), Index ? TEXT(",") : TEXT(""), *Menu.GetButtons()[Index]->Label, Menu.IsButtonActive(Index) ? TEXT("on") : TEXT("off"));
	}
	Print(Line);
}

template <typename T>
T* MakeWidget(UWorld* World, const TCHAR* Path)
{
	return Cast<T>(UUserWidget::CreateWidgetOfClass(StaticLoadClass(T::StaticClass(), nullptr, Path), nullptr, World, nullptr));
}

int ShowPickingPanel(UWorld* World)
{
	auto* Panel = MakeWidget<UQuarelOptions>(World, TEXT("/Game/QuarelGUI/QuarelOptionsUI"));
	auto* List = MakeWidget<UQuarelItemList>(World, TEXT("/Game/QuarelGUI/QuarelListUI"));
	if (!Panel || !List) return 1;
	List->ListName = TEXT("Light");
	for (const TCHAR* Text : {TEXT("Night"), TEXT("Day")})
	{
		auto* Item = MakeWidget<UQuarelItem>(World, TEXT("/Game/QuarelGUI/QuarelItemUI"));
		if (!Item) return 1;
		Item->ItemText = Text;
		List->AddItem(Item);
	}
	Panel->AddList(List);
	Panel->ShowWidget();
	FString Placed = List->GetNameText()->GetText().ToString() + TEXT(":");
	for (UWidget* Entry : List->GetObjectsElements()->GetAllChildren())
		Placed += TEXT(" ") + Cast<UQuarelItem>(Entry)->GetTextBlock()->GetText().ToString();
	Print(FString(TEXT("picking panel shown: ")) + Placed);
	// A pointer click in the middle of the OK button, through the viewport.
	FWidgetWindow* Viewport = FWidgetWindow::ForViewport(World);
	Viewport->LayOut();
	const FGeometry& Ok = Panel->OkButton->GetCachedGeometry();
	Viewport->Click(Ok.LocalToAbsolute(Ok.GetLocalSize() * 0.5f));
	Print(FString::Printf(TEXT("OK: closing, %s"), Panel->IsInViewport() ? TEXT("shown") : TEXT("hidden")));
	Tick(20);
	Print(FString::Printf(TEXT("0.33 s later: %s"), Panel->IsInViewport() ? TEXT("shown") : TEXT("hidden")));
	return 0;
}

// The general circle menu's centre and the point 0.66 of the ring's radius
// out along a sector's direction (y up in the record, down on screen).
FVector2D SectorPoint(const UQuarelCircleMenuWidget& Menu, int32 Index)
{
	const FGeometry& Geometry = Menu.GetCachedGeometry();
	const FVector2D Centre = Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5f);
	const float Radius =
		Menu.GetWidgetFromName(TEXT("CircleButtonsOverlay"))->GetCachedGeometry().GetLocalSize().X * 0.5f * Geometry.GetLayoutScale();
	const FVector2D Direction = Menu.GetButtons()[Index]->Direction;
	return Centre + FVector2D(Direction.X, -Direction.Y) * (0.66f * Radius);
}

// Desktop mode: the general menu opened, its toggles and paint record, a
// pointer click on "Fly View" through the viewport, the pawn flying, and
// the picking panel.
int RunDesktop(UWorld* World, AQuarelController* Controller)
{
	auto* HUD = Cast<AQuarelHUD>(Controller->GetHUD());
	UQuarelCircleMenuWidget* Menu = HUD ? HUD->GetGeneralCircleMenu() : nullptr;
	if (!Menu || Menu->GetButtons().Num() < 3)
	{
		Print(TEXT("the general circle menu is missing"));
		return 1;
	}
	Tick(1);
	HUD->ShowMenu(true);
	PrintToggles(*Menu);
	// The ring's show animation: 0.1 s per button after the first, plus 0.4 s.
	Tick(60);
	FWidgetWindow* Viewport = FWidgetWindow::ForViewport(World);
	Print(FString::Printf(TEXT("paint record of frame %llu:"), static_cast<unsigned long long>(Viewport->GetPaintRecord().Frame)));
	std::printf("%s", TCHAR_TO_UTF8(*Viewport->GetPaintRecord().Dump()));
	const FVector2D Fly = SectorPoint(*Menu, static_cast<int32>(EGeneralMenuButtonType::eFlyView));
	Viewport->MouseMove(Fly);
	Viewport->Click(Fly);
	const auto* Pawn = Cast<AQuarelDesktopCharacter>(Controller->GetPawn());
	Print(FString::Printf(TEXT("click on %s at (%.0f, %.0f): %s, pawn %s"), *Menu->GetButtons()[0]->Label, Fly.X, Fly.Y,
		HUD->IsMenuShown() ? TEXT("menu still open") : TEXT("handled"), Pawn && Pawn->IsFlying() ? TEXT("flying") : TEXT("walking")));
	HUD->ShowMenu(true);
	PrintToggles(*Menu);
	HUD->ShowMenu(false);
	return ShowPickingPanel(World);
}

// One function per mode; each gets the basic level's world and controller.
struct FDemoMode
{
	const TCHAR* Name;
	int (*Run)(UWorld* World, AQuarelController* Controller);
};
const FDemoMode Modes[] = {{TEXT("desktop"), &RunDesktop}};
}

const char* const ToolUsage = "usage: quarel_widgets_demo [desktop|mobilevr]\n"
							  "  Without a mode, every screen mode and then mobile VR: opens the viewer's\n"
							  "  widgets on the basic level headless, clicks them and prints what they did.\n";

int main(int argc, char** argv)
{
	const int OptionStatus = quarel_tools::checkToolOptions(argc, argv, ToolUsage);
	if (OptionStatus >= 0) return OptionStatus;
	// Without an argument: every screen mode, then mobile VR (which opens the level again in its own mode).
	const bool bEveryMode = argc <= 1;
	const FString Name = bEveryMode ? FString(Modes[0].Name) : FString(UTF8_TO_TCHAR(argv[1]));
	if (Name == TEXT("mobilevr")) return RunMobileVRDemo();
	const FDemoMode* Mode = nullptr;
	for (const FDemoMode& Each : Modes) Mode = Name == Each.Name ? &Each : Mode;
	if (!Mode) return quarel_tools::usageError(ToolUsage);
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) Print(FString(TEXT("cannot open the level: ")) + Error);
	UWorld* World = GEngine->GetGameWorld();
	auto* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
	const int Result = Controller ? Mode->Run(World, Controller) : 1;
	GEngine->PreExit();
	return Result || !bEveryMode ? Result : RunMobileVRDemo();
}
