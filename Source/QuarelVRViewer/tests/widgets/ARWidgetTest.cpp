/*
 * Plays a user on the AR screen widget and checks what the widget, its pawn, the controller and
 * the HUD end up with. Many tests go through ShowMode, which changes the controller's navigation
 * mode and returns the HUD's widget for it; others create a widget themselves to control its
 * layout or mode. Presses broadcast a button's click delegate or call a handler directly, and
 * results are read from button styles, borders, recorded debug messages and recorded captures. The
 * parameterised tests at the end paint the viewport at several sizes and judge pixels and
 * geometry. Debug messages sit in one shared object, so the first fixture resets them around its
 * tests.
 */
#include "AR/QuarelARPawn.h"
#include "Components/CameraComponent.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/SceneCaptureComponent2D.h"
#include "GameFramework/EnvironmentActors.h"
#include "GUI/QuarelARWidget.h"
#include "QuarelMechanicalCharacter.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerSceneManager.h"
#include "Textures/Texture2D.h"
#include "World/OnScreenDebugMessages.h"
#include "GameFramework/GameViewportClient.h"
#include "ScreenPixels.h"
#include "ViewerLevelFixture.h"

#include <regex>
#include <string>

// Notes the render state each time the game state applies its render settings.
UCLASS()
class URenderSettingsListener : public UObject
{
	GENERATED_BODY(URenderSettingsListener, UObject)

public:
	// AddDynamic finds its target by reflected name, so the handler must stay a UFUNCTION. It
	// ignores both arguments and reads the static render state at the moment of the broadcast,
	// which shows what the state was during the capture and not after it.
	UFUNCTION()
	void Applied(AQuarelViewerGameState*, FQuarelRenderInfo) { States.Add(AQuarelViewerGameState::GetRenderState()); }

	// One entry for each broadcast, in order. A test empties it just before the step it measures.
	TArray<int32> States;
};

DEFINE_UCLASS(URenderSettingsListener)
DEFINE_UFUNCTION(URenderSettingsListener, Applied)

namespace
{
// An object path needs the package and the object in it, so Icon(TEXT("Move_on")) asks for
// ".../ARButtons/Move_on.Move_on". LoadObject gives back the object already in memory, which lets
// the tests compare icons by pointer.
UTexture2D* Icon(const TCHAR* Name)
{
	const FString Path = FString(TEXT("/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/")) + Name + TEXT(".") + Name;
	return LoadObject<UTexture2D>(nullptr, *Path);
}

// The texture a button shows; null while it keeps the layout's style.
UObject* Shown(const UButton* Button)
{
	// Only the Normal brush is read; the sizes of the Pressed and Hovered brushes are checked
	// separately where they matter.
	return Button->GetStyle().Normal.GetResourceObject();
}

// Fires the delegate without any pointer input, so it needs no layout, visibility or hit test and
// works on a button that was never on screen. With nothing bound it does nothing.
void Click(UButton* Button)
{
	Button->OnClicked.Broadcast();
}
}

class ARWidgetTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		OpenLevel();
		// Comes after OpenLevel, so that anything printed while the level opens is not counted by
		// a test.
		FOnScreenDebugMessages::Get().Reset();
	}
	void TearDown() override
	{
		FOnScreenDebugMessages::Get().Reset();
		ViewerLevelTest::TearDown();
	}

	// The HUD's instance for the mode, on screen with the mode's pawn.
	UQuarelARWidget* ShowMode(ENavigationMode Mode)
	{
		// Every mode other than eAR returns the mechanical widget, so pass only eAR or eARMech.
		// The pawn changes with the mode as well, which is why pawns fetched before this call
		// should not be used after it.
		Controller()->SetNavigationType(Mode, FVector::ZeroVector, FQuat::Identity);
		return Mode == ENavigationMode::eAR ? HUD()->GetARWidget() : HUD()->GetARMechWidget();
	}
	// Null whenever the controller holds another kind of pawn, as it does in eARMech. It is looked
	// up on each call because the pawn follows the mode.
	AQuarelARPawn* ARPawn() const { return Cast<AQuarelARPawn>(Controller()->GetPawn()); }
	// The class with the designed layout. UQuarelARWidget::StaticClass() alone has no child
	// widgets, which MissingContentIsSkipped relies on.
	UClass* LayoutClass() const { return StaticLoadClass(UQuarelARWidget::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelARGUI")); }
	// A reference to the live list: an entry taken from it lasts only until the next Reset.
	const TArray<FRecordedDebugMessage>& Messages() const { return FOnScreenDebugMessages::Get().Messages; }
};

TEST_F(ARWidgetTest, TheMainMenuOpensAndClosesInTurnAndOnlyOpeningShowsIt)
{
	for (ENavigationMode Mode : {ENavigationMode::eAR, ENavigationMode::eARMech})
	{
		UQuarelARWidget* Widget = ShowMode(Mode);
		ASSERT_TRUE(Widget && Widget->IsInViewport()) << Mode;
		const bool bAR = Mode == ENavigationMode::eAR;
		// Collapsed first, so that finding the border Visible after the press can only be the
		// press's work.
		Widget->MainMenuBorder->SetVisibility(ESlateVisibility::Collapsed);

		Click(Widget->MainMenuButton);
		EXPECT_TRUE(Widget->IsAnimationPlaying(Widget->MainMenuAnimation)) << Mode;
		EXPECT_EQ(Widget->MainMenuBorder->GetVisibility(), ESlateVisibility::Visible) << Mode;
		// The AR border is opened in eAR only; in eARMech it stays Hidden as the mode set it.
		EXPECT_EQ(Widget->ARMainMenuBorder->GetVisibility(), bAR ? ESlateVisibility::Visible : ESlateVisibility::Hidden) << Mode;

		// Closing plays the animation back and leaves every border alone.
		Widget->ARMainMenuBorder->SetVisibility(ESlateVisibility::Collapsed);
		Tick();
		Click(Widget->MainMenuButton);
		// An animation plays in both directions, so this alone cannot tell closing from opening.
		// The AR border can: it was collapsed by hand above, and had this press opened the menu in
		// eAR, the border would be Visible again.
		EXPECT_TRUE(Widget->IsAnimationPlaying(Widget->MainMenuAnimation)) << Mode;
		EXPECT_EQ(Widget->MainMenuBorder->GetVisibility(), ESlateVisibility::Visible) << Mode;
		EXPECT_EQ(Widget->ARMainMenuBorder->GetVisibility(), ESlateVisibility::Collapsed) << Mode;

		// The third press opens again. In eAR it brings the collapsed border back; in eARMech the
		// border keeps the Collapsed set by hand, so opening does not write to it there.
		Click(Widget->MainMenuButton);
		EXPECT_EQ(Widget->ARMainMenuBorder->GetVisibility(), bAR ? ESlateVisibility::Visible : ESlateVisibility::Collapsed) << Mode;
	}
}

TEST_F(ARWidgetTest, EachModeShowsItsPartsAndTheSwitchIconOfTheOtherMode)
{
	struct FModeCase
	{
		// ARParts is the one visibility expected of all three borders checked below, and a null
		// SwitchIcon means the button still has the layout's own style.
		ENavigationMode Mode;
		ESlateVisibility ARParts;
		UTexture2D* SwitchIcon;
	};
	const FModeCase Cases[] = {
		{ENavigationMode::eAR, ESlateVisibility::Visible, Icon(TEXT("3DView"))},
		{ENavigationMode::eARMech, ESlateVisibility::Hidden, Icon(TEXT("ARView"))},
		// A widget never told its mode keeps the layout's look.
		{ENavigationMode::eNone, ESlateVisibility::Visible, nullptr},
	};
	for (const FModeCase& Case : Cases)
	{
		// A new widget for each case, since the HUD's instances have already been told their mode
		// and could not show the eNone look.
		UQuarelARWidget* Widget = CreateWidget<UQuarelARWidget>(Controller(), LayoutClass());
		ASSERT_NE(Widget, nullptr);
		EXPECT_EQ(Widget->GetNavigationMode(), ENavigationMode::eNone);
		// The mode is set before the widget goes on screen, and for eNone the call is left out
		// altogether.
		if (Case.Mode != ENavigationMode::eNone) Widget->SetNavigationMode(Case.Mode);
		Widget->AddToViewport(0);
		for (UBorder* Part : {Widget->OneToOneBorder, Widget->MeasurmentBorder, Widget->ARMainMenuBorder})
		{
			EXPECT_EQ(Part->GetVisibility(), Case.ARParts) << Case.Mode << ", " << Part->GetName();
		}
		EXPECT_EQ(Shown(Widget->SwitchButton), Case.SwitchIcon) << Case.Mode;
		if (Case.SwitchIcon)
		{
			EXPECT_EQ(Widget->SwitchButton->GetStyle().Pressed.ImageSize, FVector2D(150.0f, 150.0f));
		}
		// The eNone case matters here too: the click handlers have to be bound when the widget
		// goes on screen, whether or not a mode was ever set.
		Click(Widget->MainMenuButton);
		EXPECT_TRUE(Widget->IsAnimationPlaying(Widget->MainMenuAnimation)) << "buttons are bound in " << Case.Mode;
		Widget->RemoveFromViewport();
	}
}

TEST_F(ARWidgetTest, TheSwitchGoesBetweenTheTwoARModesLeavingTheModelAtRealSize)
{
	auto* Model = World()->SpawnActor<AQuarelTransformNode>(FVector::ZeroVector, FRotator::ZeroRotator);
	// The scene has to be set before AR mode starts, because the AR pawn is expected to hold this
	// model as soon as it is possessed.
	GameState()->GetSceneManager()->SetTheScene(Model);
	// Hidden beforehand, so the RenderStateNormal found after the switch shows a real change.
	GameState()->SetRenderState(RenderStateHidden, false);
	UQuarelARWidget* AR = ShowMode(ENavigationMode::eAR);
	ASSERT_EQ(ARPawn()->GetModel(), Model);
	// Stands for a model the user has enlarged. The switch has to bring it back from 3 to 1, as
	// the mechanical character walks around it at real size.
	Model->SetActorScale3D(FVector(3.0f, 3.0f, 3.0f));

	Click(AR->SwitchButton);
	EXPECT_EQ(Model->GetActorScale3D(), FVector(1.0f, 1.0f, 1.0f));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eARMech);
	EXPECT_NE(Cast<AQuarelMechanicalCharacter>(Controller()->GetPawn()), nullptr);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateNormal);
	// Each mode has its own widget: the AR one leaves the viewport as the mechanical one enters
	// it.
	EXPECT_FALSE(AR->IsInViewport());
	UQuarelARWidget* Mech = HUD()->GetARMechWidget();
	ASSERT_TRUE(Mech->IsInViewport());

	Click(Mech->SwitchButton);
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eAR);
	EXPECT_NE(ARPawn(), nullptr);
	// The same AR widget as at the start comes back, not a second one.
	EXPECT_TRUE(AR->IsInViewport());
}

TEST_F(ARWidgetTest, TheChosenToolAloneLooksSelected)
{
	UQuarelARWidget* Widget = ShowMode(ENavigationMode::eAR);
	struct FTool
	{
		UButton* Button;
		UBorder* Border;
		UBorder* Shadow;
		UTexture2D* On;
		UTexture2D* Off;
	};
	const FTool Tools[] = {
		{Widget->MoveButton, Widget->MoveBorder, Widget->MoveBorderShadow, Icon(TEXT("Move_on")), Icon(TEXT("Move_off"))},
		{Widget->RotateButton, Widget->RotateBorder, Widget->RotateBorderShadow, Icon(TEXT("Rotate_on")), Icon(TEXT("Rotate_off"))},
		{Widget->ScaleButton, Widget->ScaleBorder, Widget->ScaleBorderShadow, Icon(TEXT("Scale_on")), Icon(TEXT("Scale_off"))},
	};
	// Linear colour values, compared with the brush's specified colour and not with an sRGB
	// colour.
	const FLinearColor Selected(0.250158f, 0.491021f, 0.871367f, 1.0f);
	// Each tool chosen after another one.
	for (const int32 Chosen : {0, 1, 2, 0})
	{
		// Every click is followed by a check of all three tools, so a press has to light its own
		// tool and also put out the one before. After Scale, for example, the Rotate border must
		// be back to transparent and its icon to Rotate_off.
		Click(Tools[Chosen].Button);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			const FTool& Tool = Tools[Index];
			const bool bChosen = Index == Chosen;
			// A tool that is not chosen has a white border with alpha 0, so it is there but cannot
			// be seen.
			EXPECT_EQ(Tool.Border->GetBrush().TintColor.GetSpecifiedColor(), bChosen ? Selected : FLinearColor(1.0f, 1.0f, 1.0f, 0.0f))
				<< "chosen " << Chosen << ", tool " << Index;
			EXPECT_EQ(Tool.Shadow->GetBrushColor().A, bChosen ? 1.0f : 0.0f) << "chosen " << Chosen << ", tool " << Index;
			EXPECT_EQ(Shown(Tool.Button), bChosen ? Tool.On : Tool.Off) << "chosen " << Chosen << ", tool " << Index;
			EXPECT_EQ(Tool.Button->GetStyle().Hovered.ImageSize, FVector2D(80.0f, 80.0f));
		}
	}

	// One button standing for all three tools ends with the last of the
	// three styles: the chosen tool's comes first, the others follow in turn.
	Widget->RotateButton = Widget->MoveButton;
	// All three members now name one button, while the borders stay separate. Each style written
	// overwrites the one before it, so the icon left at the end tells which write came last.
	Widget->ScaleButton = Widget->MoveButton;
	// The expected order goes round Move, Rotate, Scale from the pressed tool. Pressing Rotate
	// writes Rotate_on, Scale_off, Move_off and so ends with Tools[0].Off; pressing Scale writes
	// Scale_on, Move_off, Rotate_off and ends with Tools[1].Off.
	const struct
	{
		// The handlers are called by member pointer, since the shared button's own click was bound
		// while it stood for Move only.
		void (UQuarelARWidget::*Press)();
		UTexture2D* Last;
	} Orders[] = {
		{&UQuarelARWidget::OnMovePressed, Tools[2].Off},
		{&UQuarelARWidget::OnRotatePressed, Tools[0].Off},
		{&UQuarelARWidget::OnScalePressed, Tools[1].Off},
	};
	for (const auto& Order : Orders)
	{
		(Widget->*Order.Press)();
		EXPECT_EQ(Shown(Widget->MoveButton), Order.Last);
	}
}

TEST_F(ARWidgetTest, CaptureLooksAlongTheViewsRightInTheNormalStateAndShowsThePicture)
{
	UQuarelARWidget* Widget = ShowMode(ENavigationMode::eAR);
	AQuarelARPawn* Pawn = ARPawn();
	ASSERT_NE(Pawn, nullptr);
	// The capture component belongs to the scene manager and not to the pawn, so its list of
	// captures goes on across mode changes and has to be compared by difference.
	USceneCaptureComponent2D* Capture = GameState()->GetSceneManager()->GetCaptureActor()->GetCaptureComponent2D();
	auto* Listener = NewObject<URenderSettingsListener>();
	GameState()->OnApplyRenderInfo.AddDynamic(Listener, &URenderSettingsListener::Applied);

	// Two presses show both faces of the toggle and leave it on its 1to1 side, which the press
	// after the captures depends on.
	Click(Widget->OneToOneButton);
	EXPECT_EQ(Shown(Widget->OneToOneButton), Icon(TEXT("FitToMarker")));
	Click(Widget->OneToOneButton);
	EXPECT_EQ(Shown(Widget->OneToOneButton), Icon(TEXT("1to1")));

	// The camera's roll never reaches the capture or the text.
	const FRotator Views[] = {FRotator(0.0f, 0.0f, 30.0f), FRotator(-30.0f, 45.0f, 20.0f)};
	// The position must match to the character, with three decimals and the run of spaces before
	// the comma. The three groups take pitch, yaw and roll in six decimals, to be compared as
	// numbers.
	const std::regex Text(R"(Pos=X=100\.000 Y=-20\.500 Z=0\.250     ,Rotation=P=(-?\d+\.\d{6}) Y=(-?\d+\.\d{6}) R=(-?\d+\.\d{6}))");
	for (const FRotator& Camera : Views)
	{
		Pawn->SetActorLocation(FVector(100.0f, -20.5f, 0.25f));
		Pawn->GetCamera()->SetWorldRotation(Camera);
		// Set again for each view: the capture must switch to the normal state by itself and then
		// return to this one.
		GameState()->SetRenderState(RenderStateHidden, false);
		// Emptied only after SetRenderState, so that settings applied by that call are not counted
		// as the capture's.
		Listener->States.Empty();
		FOnScreenDebugMessages::Get().Reset();
		const int32 Captures = Capture->GetCaptures().Num();
		Widget->OnCaptureButtonPressed();

		// An assertion and not an expectation, because the first message is read next.
		ASSERT_EQ(Messages().Num(), 1);
		const FRecordedDebugMessage& Message = Messages()[0];
		std::smatch Numbers;
		// Kept in a named variable because std::smatch holds iterators into the string it matched;
		// the groups read below would dangle if it were a temporary.
		const std::string Printed(TCHAR_TO_UTF8(*Message.Text));
		ASSERT_TRUE(std::regex_match(Printed, Numbers, Text)) << Printed;
		// The camera's angles pass through a rotation and back before they are printed, so they
		// are compared with a tolerance.
		EXPECT_NEAR(std::stod(Numbers[1]), Camera.Pitch, 1.0e-3) << Printed;
		EXPECT_NEAR(std::stod(Numbers[2]), Camera.Yaw, 1.0e-3) << Printed;
		EXPECT_NEAR(std::stod(Numbers[3]), 0.0, 1.0e-3) << Printed;
		// With a key of -1 Unreal adds a new message and does not replace an earlier one.
		EXPECT_EQ(Message.Key, -1);
		EXPECT_EQ(Message.TimeToDisplay, 10.0f);
		EXPECT_EQ(Message.DisplayColor, FColor(255, 0, 0));
		EXPECT_TRUE(Message.bNewerOnTop);
		EXPECT_EQ(Message.TextScale, FVector2D(1.0f, 1.0f));

		// Settings applied once, for the capture, in the normal state; the state is restored.
		EXPECT_EQ(Listener->States, (TArray<int32>{RenderStateNormal}));
		EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateHidden);
		ASSERT_EQ(Capture->GetCaptures().Num(), Captures + 1);
		const FTransform& Taken = Capture->GetCaptures().Last().View;
		// The camera's rotation without its roll; its Y axis is the direction the capture must
		// face. For the first view that is (0, 1, 0), although the camera is rolled by 30 degrees.
		// For the second, yaw 45 gives about (-0.707, 0.707, 0), which the pitch does not change.
		const FRotator Level(Camera.Pitch, Camera.Yaw, 0.0f);
		EXPECT_TRUE(Taken.GetLocation().Equals(FVector(100.0f, -20.5f, 0.25f), 1.0e-3f));
		EXPECT_TRUE(Taken.GetRotation().GetForwardVector().Equals(Level.RotateVector(FVector(0.0f, 1.0f, 0.0f)), 1.0e-5f));
		EXPECT_NEAR(Taken.Rotator().Roll, 0.0f, 1.0e-3f);

		// The picture takes the place of the one-to-one button's icon, so the cast fails if the
		// button shows no texture.
		auto* Picture = Cast<UTexture2D>(Shown(Widget->OneToOneButton));
		ASSERT_NE(Picture, nullptr);
		EXPECT_EQ(Picture->GetSizeX(), 1024);
		EXPECT_EQ(Widget->OneToOneButton->GetStyle().Normal.ImageSize, FVector2D(150.0f, 150.0f));
	}
	// The captures changed the button's picture but not its toggle, which still stands at 1to1
	// from the two presses at the start; this press therefore goes to FitToMarker.
	Click(Widget->OneToOneButton);
	EXPECT_EQ(Shown(Widget->OneToOneButton), Icon(TEXT("FitToMarker")));

	// The mechanical AR screen has no AR pawn: nothing is captured.
	UQuarelARWidget* Mech = ShowMode(ENavigationMode::eARMech);
	// Reset after the mode change, so only the press on the capture button could add a message.
	// The capture count is taken here for the same reason.
	FOnScreenDebugMessages::Get().Reset();
	const int32 Captures = Capture->GetCaptures().Num();
	Click(Mech->CaptureButton);
	EXPECT_EQ(Messages().Num(), 0);
	EXPECT_EQ(Capture->GetCaptures().Num(), Captures);
}

TEST_F(ARWidgetTest, BackHelpAndExitGoToTheHUDAndThePlatform)
{
	UQuarelARWidget* Widget = ShowMode(ENavigationMode::eAR);
	Click(Widget->HelpButton);
	// The widget added last is the tutorial. A class generated from a widget blueprint carries the
	// suffix _C.
	EXPECT_EQ(StandIn::GetViewportWidgets(World()).Last()->GetClass()->GetName(), FString(TEXT("QuarelMobShowRoomTurorial_C")));
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
	Click(Widget->BackButton);
	// The back press is the only level change on record, and the entry is read only once the count
	// is known to be 1.
	ASSERT_EQ(FEngineRecord::Get().LevelOpens.Num(), 1);
	EXPECT_EQ(FEngineRecord::Get().LevelOpens[0].LevelName, FString(TEXT("/Game/Maps/BasicLevel")));
	// Exit is pressed last, so the check after Help can show that no other button had asked the
	// platform to quit.
	Click(Widget->ExitButton);
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
	EXPECT_TRUE(FPlatformMisc::WasLastExitForced());
}

TEST_F(ARWidgetTest, MissingContentIsSkipped)
{
	// The HUD's own AR screen is opened first, so the controller has an AR pawn and the handlers
	// below lack only the widget's children.
	ShowMode(ENavigationMode::eAR);
	ASSERT_NE(ARPawn(), nullptr);
	using FHandler = void (UQuarelARWidget::*)();
	// The switch stands last because it leaves AR mode, and the AR pawn with it; the handlers
	// before it run while the pawn is still there.
	const FHandler Handlers[] = {&UQuarelARWidget::OnMainMenuPressed, &UQuarelARWidget::OnMovePressed, &UQuarelARWidget::OnRotatePressed,
		&UQuarelARWidget::OnZOrderPressed, &UQuarelARWidget::OnScalePressed, &UQuarelARWidget::OnResetPressed, &UQuarelARWidget::OnOneToOnePressed,
		&UQuarelARWidget::OnCaptureButtonPressed, &UQuarelARWidget::OnSwitchButtonPressed};

	// The native class has no layout: no child, no animation.
	UQuarelARWidget* Bare = CreateWidget<UQuarelARWidget>(Controller(), UQuarelARWidget::StaticClass());
	Bare->SetNavigationMode(ENavigationMode::eAR);
	Bare->AddToViewport(0);
	// For these calls it is enough to return without touching a null child; the mode check that
	// follows covers the last of them.
	for (FHandler Handler : Handlers) (Bare->*Handler)();
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eARMech) << "the switch needs no button";
	Bare->RemoveFromViewport();

	// A layout without the move button leaves the whole editing row unbound.
	UQuarelARWidget* NoMove = CreateWidget<UQuarelARWidget>(Controller(), UQuarelARWidget::StaticClass());
	// The buttons are assigned before AddToViewport, since that is when the widget binds its
	// handlers. MoveButton stays null, and it is the one that decides for the row.
	NoMove->RotateButton = NewObject<UButton>(NoMove);
	NoMove->OneToOneButton = NewObject<UButton>(NoMove);
	NoMove->MainMenuButton = NewObject<UButton>(NoMove);
	NoMove->AddToViewport(0);
	Click(NoMove->RotateButton);
	Click(NoMove->OneToOneButton);
	EXPECT_EQ(Shown(NoMove->RotateButton), nullptr);
	EXPECT_EQ(Shown(NoMove->OneToOneButton), nullptr);
	// The main menu button is not part of the editing row, so it is bound even without the move
	// button.
	EXPECT_TRUE(NoMove->MainMenuButton->OnClicked.IsBound());

	// A texture that did not load keeps the button's style.
	NoMove->SetButtonStyle(NoMove->RotateButton, Icon(TEXT("Move_on")), FVector2D(80.0f, 80.0f));
	// The first call gives the button a style to lose. This second one has no texture and must
	// leave both the call and the earlier icon without effect on each other.
	NoMove->SetButtonStyle(NoMove->RotateButton, nullptr, FVector2D(150.0f, 150.0f));
	EXPECT_EQ(Shown(NoMove->RotateButton), Icon(TEXT("Move_on")));
	// A null button is the other missing half; the call only has to return.
	NoMove->SetButtonStyle(nullptr, Icon(TEXT("Move_on")), FVector2D(80.0f, 80.0f));
}

TEST_F(ARWidgetTest, AnARPawnGoneWithItsModeIsNotUsed)
{
	UQuarelARWidget* AR = ShowMode(ENavigationMode::eAR);
	ASSERT_NE(ARPawn(), nullptr);
	ShowMode(ENavigationMode::eARMech);
	// A frame passes after the mode change, so the widget is tried well after its pawn has been
	// given up.
	Tick();
	FOnScreenDebugMessages::Get().Reset();
	// Called directly on a widget that is no longer on screen. No message means that it did not
	// capture through the pawn of its former mode.
	AR->OnCaptureButtonPressed();
	EXPECT_EQ(Messages().Num(), 0);
	// Telling the widget eAR again does not bring a pawn back. Its switch then asks for eARMech,
	// where the controller already is, so the mode must stay the same.
	AR->SetNavigationMode(ENavigationMode::eAR);
	AR->OnSwitchButtonPressed();
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eARMech);
}

// Runs each test once for every viewport size. The size is set after the level is open and before
// a widget is made, so that layout and painting both use it.
class ARScreenPictureTest : public ViewerLevelTest, public ::testing::WithParamInterface<FViewportCase>
{
protected:
	void SetUp() override
	{
		OpenLevel();
		GEngine->GameViewport->SetViewportSize(GetParam().Size);
	}
};

// The AR screen over a mid-grey view: every button is on screen, apart from
// the others, and shows its icon (light glyph and dark rim) or its caption.
TEST_P(ARScreenPictureTest, EveryButtonShowsItsIconOrCaptionOnScreenApartFromTheOthers)
{
	UQuarelARWidget* Widget =
		CreateWidget<UQuarelARWidget>(Controller(), StaticLoadClass(UQuarelARWidget::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelARGUI")));
	ASSERT_TRUE(Widget);
	Widget->SetNavigationMode(ENavigationMode::eAR);
	Widget->AddToViewport(0);
	// Mid-grey lies between the glyph's light and the rim's dark, so neither can be mistaken for
	// the view. The picture also comes before the geometry is read: cached geometry needs a layout
	// pass, and no other one is asked for here.
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor(128, 128, 128));
	const UButton* Buttons[] = {Widget->MainMenuButton, Widget->MoveButton, Widget->RotateButton, Widget->ScaleButton, Widget->ZOrderButton,
		Widget->ResetButton, Widget->OneToOneButton, Widget->BackButton, Widget->ExitButton, Widget->HelpButton, Widget->SwitchButton,
		Widget->CaptureButton};
	// The corners of the buttons already checked. Each button is compared with those before it, so
	// every pair is tested once, 66 pairs for the 12 buttons.
	TArray<std::pair<FVector2D, FVector2D>> Placed;
	for (const UButton* Button : Buttons)
	{
		ASSERT_TRUE(Button);
		const FGeometry& G = Button->GetCachedGeometry();
		const FVector2D Min = G.GetAbsolutePosition(), Max = Min + G.GetAbsoluteSize();
		const std::string Name = TCHAR_TO_UTF8(*Button->GetName());
		EXPECT_GE(Min.X, 0.0f) << Name;
		EXPECT_GE(Min.Y, 0.0f) << Name;
		EXPECT_LE(Max.X, GetParam().Size.X) << Name;
		EXPECT_LE(Max.Y, GetParam().Size.Y) << Name;
		EXPECT_GT(G.GetAbsoluteSize().X, 30.0f) << Name << ": big enough to hit";
		for (const auto& [OtherMin, OtherMax] : Placed)
		{
			// Two rectangles overlap only if they do so on both axes. The comparisons are strict,
			// so a button that ends at x = 100 may touch one that starts there.
			EXPECT_FALSE(Min.X < OtherMax.X && OtherMin.X < Max.X && Min.Y < OtherMax.Y && OtherMin.Y < Max.Y) << Name << " overlaps another";
		}
		Placed.Add({Min, Max});
		const FRectPixels Pixels = FRectPixels::Of(Picture, *Button);
		// A fiftieth is 2 percent of the button's pixels: one drawn at 80 by 80 has 6400 and needs
		// more than 128 light and more than 128 dark ones.
		EXPECT_GT(Pixels.Light, Pixels.All / 50) << Name << ": a glyph or letters";
		EXPECT_GT(Pixels.Dark, Pixels.All / 50) << Name << ": its rim or ground";
	}
	Widget->RemoveFromViewport();
}

// Applies to every TEST_P of this fixture, including the one below it.
INSTANTIATE_TEST_SUITE_P(Viewports, ARScreenPictureTest, ScreenSizes(), ScreenSizeName);

// The AR screen's help opens the tutorial in the middle of the screen; its
// close button takes it away again, and a press on it stays with it.
TEST_P(ARScreenPictureTest, TheTutorialFromHelpReadsAndItsCloseButtonClosesIt)
{
	// The tutorial is not returned by the HUD, so it is found as the widget that was not in this
	// earlier list.
	const TArray<UUserWidget*> Before = StandIn::GetViewportWidgets(World());
	HUD()->ShowMobileTutorial();
	UUserWidget* Tutorial = nullptr;
	for (UUserWidget* Widget : StandIn::GetViewportWidgets(World()))
	{
		if (!Before.Contains(Widget)) Tutorial = Widget;
	}
	ASSERT_TRUE(Tutorial);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);
	const UWidget* Panel = Tutorial->GetWidgetFromName(TEXT("TutorialPanel"));
	UWidget* Close = Tutorial->GetWidgetFromName(TEXT("CloseTutorialGUI"));
	ASSERT_TRUE(Panel && Close);
	// One pixel of tolerance covers the rounding of a viewport with an odd width or height.
	EXPECT_NEAR(WidgetCentre(*Panel).X, GetParam().Size.X * 0.5f, 1.0f);
	EXPECT_NEAR(WidgetCentre(*Panel).Y, GetParam().Size.Y * 0.5f, 1.0f);
	for (const TCHAR* Line : {TEXT("TutorialTitle"), TEXT("TutorialMove"), TEXT("TutorialTurn"), TEXT("TutorialScale")})
	{
		EXPECT_GT(FRectPixels::Of(Picture, *Tutorial->GetWidgetFromName(Line)).Light, 20) << *FString(Line);
	}
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World());
	// These presses go through the window and its hit test, unlike Click, so they also show that
	// the panel really lies under the pointer. The release that follows ends the press before the
	// close button is clicked.
	EXPECT_TRUE(Window->MouseButtonDown(WidgetCentre(*Panel)).IsEventHandled()) << "the panel keeps its presses";
	Window->MouseButtonUp(WidgetCentre(*Panel));
	EXPECT_TRUE(Tutorial->IsInViewport());
	Window->Click(WidgetCentre(*Close));
	EXPECT_FALSE(Tutorial->IsInViewport());
}
