// The viewer's widgets, headless, on the basic level in desktop mode:
//   quarel_widgets_demo
// Opens the general circle menu and prints its view toggles, clicks
// "Fly View" and prints the pawn flying, then shows a picking panel, clicks
// OK and prints the panel hiding when its closing animation ends.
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
		Line += FString::Printf(TEXT("%s %s %s"), Index ? TEXT(",") : TEXT(""), *Menu.GetButtons()[Index]->Label,
			Menu.IsButtonActive(Index) ? TEXT("on") : TEXT("off"));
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
	for (UWidget* Entry : List->GetObjectsElements()->GetAllChildren()) Placed += TEXT(" ") + Cast<UQuarelItem>(Entry)->GetTextBlock()->GetText().ToString();
	Print(FString(TEXT("picking panel shown: ")) + Placed);
	Panel->OkButton->OnClicked.Broadcast();
	Print(FString::Printf(TEXT("OK: closing, %s"), Panel->IsInViewport() ? TEXT("shown") : TEXT("hidden")));
	Tick(20);
	Print(FString::Printf(TEXT("0.33 s later: %s"), Panel->IsInViewport() ? TEXT("shown") : TEXT("hidden")));
	return 0;
}
}

int main()
{
	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	GEngine->Init();
	FString Error;
	if (!GEngine->LoadMap(FURL(TEXT("/Game/Maps/BasicLevel")), Error)) Print(FString(TEXT("cannot open the level: ")) + Error);
	UWorld* World = GEngine->GetGameWorld();
	auto* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
	auto* HUD = Controller ? Cast<AQuarelHUD>(Controller->GetHUD()) : nullptr;
	UQuarelCircleMenuWidget* Menu = HUD ? HUD->GetGeneralCircleMenu() : nullptr;
	if (!Menu || Menu->GetButtons().Num() < 3)
	{
		Print(TEXT("the general circle menu is missing"));
		return 1;
	}
	Tick(1);
	HUD->ShowMenu(true);
	PrintToggles(*Menu);
	Menu->OnButtonClicked.Execute(static_cast<int32>(EGeneralMenuButtonType::eFlyView));
	const auto* Pawn = Cast<AQuarelDesktopCharacter>(Controller->GetPawn());
	Print(FString::Printf(TEXT("click on %s: %s, pawn %s"), *Menu->GetButtons()[0]->Label, HUD->IsMenuShown() ? TEXT("menu still open") : TEXT("handled"),
		Pawn && Pawn->IsFlying() ? TEXT("flying") : TEXT("walking")));
	HUD->ShowMenu(true);
	PrintToggles(*Menu);
	HUD->ShowMenu(false);
	const int Result = ShowPickingPanel(World);
	GEngine->PreExit();
	return Result ? Result : RunMobileVRDemo();
}
