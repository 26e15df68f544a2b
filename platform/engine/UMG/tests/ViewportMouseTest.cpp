// The stand-in viewport's mouse: the widgets in the viewport see the pointer
// first while the cursor is shown, the rest reaches the player controller as
// key presses and mouse axes, and a release goes where its press went.
#include "Blueprint/WidgetWindow.h"
#include "Components/Button.h"
#include "Components/Overlay.h"
#include "Content/ContentManifest.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "World/Engine.h"
#include "World/GameMapsSettings.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Writes what reaches it from the platform as "<key> down|up " and "<axis> <delta> ".
class AMouseRecordingController : public APlayerController
{
	GENERATED_BODY(AMouseRecordingController, APlayerController)

public:
	// Static because the engine creates the controller while loading the map; the tests can read
	// the text without holding the instance. It outlives each test, so it has to be reset.
	static FString& Log()
	{
		static FString Text;
		return Text;
	}
	bool InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad) override
	{
		// Writes the key down and then passes it on, so the controller still handles it as usual.
		// Any event type other than a press is written as "up".
		Log() += Key.ToString() + (EventType == IE_Pressed ? TEXT(" down ") : TEXT(" up "));
		return Super::InputKey(Key, EventType, AmountDepressed, bGamepad);
	}
	bool InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad) override
	{
		// %g drops trailing zeros, which is why the expected texts say "MouseX 10".
		Log() += FString::Printf(TEXT("%s %g "), *Key.ToString(), Delta);
		return Super::InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
	}
};
DEFINE_UCLASS(AMouseRecordingController)

class AMouseTestGameMode : public AGameModeBase
{
	GENERATED_BODY(AMouseTestGameMode, AGameModeBase)

public:
	// Exists to make the engine spawn the recording controller for the player.
	AMouseTestGameMode() { PlayerControllerClass = AMouseRecordingController::StaticClass(); }
};
DEFINE_UCLASS(AMouseTestGameMode)

class UClickCounter : public UObject
{
	GENERATED_BODY(UClickCounter, UObject)

public:
	int32 Clicks = 0;
	UFUNCTION()
	void Clicked() { ++Clicks; }
};
DEFINE_UCLASS(UClickCounter)
DEFINE_UFUNCTION(UClickCounter, Clicked)

class ViewportMouseTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FString Error;
		// Fills the manifest shared by the whole process with a single empty level; TearDown loads
		// the built-in one again.
		ASSERT_TRUE(FContentManifest::Get().LoadFromString(
			R"({"project": {"defaultMap": "/Game/Maps/MouseLevel"}, "assets": {"/Game/Maps/MouseLevel.MouseLevel": {"class": "World", "actors": []}}})",
			&Error))
			<< TCHAR_TO_UTF8(*Error);
		UGameMapsSettings::ResetOverrides();
		// Set after the reset, so that it is not cleared, and before LoadMap, which creates the
		// player from it.
		UGameMapsSettings::SetGlobalDefaultGameMode(AMouseTestGameMode::StaticClass());
		GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("MouseEngine"));
		GEngine->Init();
		ASSERT_TRUE(GEngine->LoadMap(FURL(TEXT("/Game/Maps/MouseLevel")), Error)) << TCHAR_TO_UTF8(*Error);
		World = GEngine->GetGameWorld();
		Player = World->GetFirstPlayerController();
		// Makes sure the recording controller is in use. With another one the log would stay
		// empty, and the checks that expect nothing would pass without testing anything.
		ASSERT_NE(Cast<AMouseRecordingController>(Player), nullptr);
		Viewport = GEngine->GameViewport;

		// A 100 by 100 button at the top left of the viewport.
		UUserWidget* Panel = NewObject<UUserWidget>(World, UUserWidget::StaticClass(), TEXT("Panel"));
		// The panel is made with NewObject and not CreateWidget, so it is initialised by hand
		// before its tree and root are used.
		Panel->Initialize();
		Panel->SetDesiredSizeOverride(FVector2D(100.0f, 100.0f));
		Panel->SetViewportAlignment(HAlign_Left, VAlign_Top);
		UButton* Button = Panel->WidgetTree->ConstructWidget<UButton>(UButton::StaticClass(), TEXT("Button"));
		// The button covers X and Y from 0 to 100, so (50, 50) and (60, 60) are on it and (300,
		// 300) is beside it.
		Button->SetDesiredSizeOverride(FVector2D(100.0f, 100.0f));
		Cast<UOverlay>(Panel->GetRootWidget())->AddChildToOverlay(Button);
		Counter = NewObject<UClickCounter>(World);
		Button->OnClicked.AddDynamic(Counter, &UClickCounter::Clicked);
		Panel->AddToViewport(0);
		// Drops whatever was recorded while the map was starting.
		AMouseRecordingController::Log().Reset();
	}
	void TearDown() override
	{
		// The engine shuts down first, then loses its root flag and is marked, since a rooted
		// object would survive the collection. The global is cleared before collecting, so it
		// never points at a freed engine.
		GEngine->PreExit();
		GEngine->RemoveFromRoot();
		GEngine->MarkPendingKill();
		GEngine = nullptr;
		CollectGarbage();
		// The manifest and the map settings are shared with other tests in the process, so both
		// are put back.
		FContentManifest::Get().LoadBuiltIn();
		UGameMapsSettings::ResetOverrides();
	}
	// What reached the controller since the last call.
	FString TakeLog()
	{
		// Each entry ends in a space; trimming the last one lets the expected texts do without it.
		const FString Text = AMouseRecordingController::Log().TrimEnd();
		AMouseRecordingController::Log().Reset();
		return Text;
	}

	UWorld* World = nullptr;
	APlayerController* Player = nullptr;
	UGameViewportClient* Viewport = nullptr;
	UClickCounter* Counter = nullptr;
};

TEST_F(ViewportMouseTest, AHiddenCursorIsTheGamesAndItsMovementReachesTheMouseAxes)
{
	Player->bShowMouseCursor = false;
	Viewport->MouseMove(FVector2D(50.0f, 50.0f));
	EXPECT_EQ(TakeLog(), FString()) << "the pointer entering has not moved yet";
	Viewport->MouseMove(FVector2D(60.0f, 45.0f));
	// X moved from 50 to 60, giving 10. Y went from 50 to 45, which is up on the screen, and the
	// axis counts up as positive, giving 5.
	EXPECT_EQ(TakeLog(), FString(TEXT("MouseX 10 MouseY 5")));
	FVector2D Position;
	ASSERT_TRUE(Viewport->GetMousePosition(Position));
	EXPECT_EQ(Position, FVector2D(60.0f, 45.0f));
	Viewport->MouseButton(EKeys::LeftMouseButton, true);
	Viewport->MouseButton(EKeys::LeftMouseButton, false);
	EXPECT_EQ(TakeLog(), FString(TEXT("LeftMouseButton down LeftMouseButton up")));
	EXPECT_EQ(Counter->Clicks, 0) << "over the button, but the widgets do not see a hidden cursor";
}

TEST_F(ViewportMouseTest, AShownCursorMeetsTheWidgetsFirstAndAReleaseGoesWhereItsPressWent)
{
	Player->bShowMouseCursor = true;
	// Enters beside the button and then moves onto it; neither move may reach the controller while
	// no button is held.
	Viewport->MouseMove(FVector2D(300.0f, 300.0f));
	Viewport->MouseMove(FVector2D(50.0f, 50.0f));
	Viewport->MouseButton(EKeys::LeftMouseButton, true);
	Viewport->MouseButton(EKeys::LeftMouseButton, false);
	EXPECT_EQ(Counter->Clicks, 1);
	EXPECT_EQ(TakeLog(), FString()) << "a free pointer's movement and the button's click stay with the widgets";

	struct FStep
	{
		const char* What;
		FVector2D MoveTo;
		int32 Button; // 1 down, 0 up, -1 none
		const TCHAR* Reaches;
	};
	// Each row starts where the one before left the pointer, so their order matters. Going from
	// (300, 300) to (310, 290) gives 10 and 10; from there to (50, 50) gives -260 and 240. The
	// last move gives nothing, because the release has ended the game's hold.
	const FStep Steps[] = {
		{"pressed beside the widgets", {300.0f, 300.0f}, 1, TEXT("LeftMouseButton down")},
		{"dragged while the game holds the pointer", {310.0f, 290.0f}, -1, TEXT("MouseX 10 MouseY 10")},
		{"released over the button", {50.0f, 50.0f}, 0, TEXT("MouseX -260 MouseY 240 LeftMouseButton up")},
		{"free again", {60.0f, 60.0f}, -1, TEXT("")},
	};
	for (const FStep& Step : Steps)
	{
		// The move is sent before the button, so the axes come first in the expected text.
		Viewport->MouseMove(Step.MoveTo);
		if (Step.Button >= 0) Viewport->MouseButton(EKeys::LeftMouseButton, Step.Button == 1);
		EXPECT_EQ(TakeLog(), FString(Step.Reaches)) << Step.What;
	}
	EXPECT_EQ(Counter->Clicks, 1) << "the release belonged to the game";
	// Pressed on the button and released beside it: the widgets keep both.
	Viewport->MouseButton(EKeys::LeftMouseButton, true);
	// The press was made at (60, 60), where the last step left the pointer, so it is on the
	// button. This move then stays with the widgets, although the pointer leaves them.
	Viewport->MouseMove(FVector2D(300.0f, 300.0f));
	Viewport->MouseButton(EKeys::LeftMouseButton, false);
	EXPECT_EQ(TakeLog(), FString());
	// Letting go away from the button does not count as a click.
	EXPECT_EQ(Counter->Clicks, 1);
}

TEST_F(ViewportMouseTest, AWheelEventIsOneAxisValueAndOneScrollPressHoweverFarItTurns)
{
	Player->bShowMouseCursor = true;
	Viewport->MouseMove(FVector2D(50.0f, 50.0f));
	// The axis carries the full 2, while the key goes down and up once, not twice.
	Viewport->MouseWheel(2.0f);
	EXPECT_EQ(TakeLog(), FString(TEXT("MouseWheelAxis 2 MouseScrollUp down MouseScrollUp up")));
	// The sign chooses the key, and the axis value keeps it.
	Viewport->MouseWheel(-1.0f);
	EXPECT_EQ(TakeLog(), FString(TEXT("MouseWheelAxis -1 MouseScrollDown down MouseScrollDown up")));
	// A press per unit turned would never finish with this value. Only the end of the text is
	// compared, which leaves open how the huge axis value is printed.
	Viewport->MouseWheel(1e30f);
	EXPECT_TRUE(TakeLog().EndsWith(TEXT("MouseScrollUp down MouseScrollUp up"))) << "once, not 1e30 times";
}
}
