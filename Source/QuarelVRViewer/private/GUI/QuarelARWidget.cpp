/*
 * Connects the layout's named children to the click handlers of the two AR modes. The constructor
 * loads the icons, NativeOnInitialized finds the children, and NativeConstruct binds the clicks
 * and dresses the screen for ARNavigationMode, which therefore has to be set beforehand.
 * NativeDestruct takes the bindings off again. A child or texture that was not found stays null,
 * and the helpers skip it, so a layout may leave parts out. The handlers change button looks here
 * and pass mode changes, captures and navigation on to the controller, game state, scene manager
 * and HUD.
 */
#include "GUI/QuarelARWidget.h"

#include "AR/QuarelARPawn.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "HAL/PlatformMisc.h"
#include "Kismet/GameplayStatics.h"
#include "QuarelController.h"
#include "QuarelHUD.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "Textures/Texture2D.h"
#include "UObject/ConstructorHelpers.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelARWidget)
DEFINE_UFUNCTION(UQuarelARWidget, OnMainMenuPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnMovePressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnRotatePressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnZOrderPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnScalePressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnResetPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnOneToOnePressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnBackButtonPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnExitButtonPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnHelpButtonPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnSwitchButtonPressed)
DEFINE_UFUNCTION(UQuarelARWidget, OnCaptureButtonPressed)

namespace
{
const FVector2D ToolIconSize(80.0f, 80.0f);
const FVector2D LargeIconSize(150.0f, 150.0f);

// Each button's click handler, in binding order; the editing row is bound
// only when the layout has the move button.
struct FClickBinding
{
	// A pointer to member, not to a button, so that one constant table serves every instance of
	// the widget.
	UButton* UQuarelARWidget::*Button;
	// Looked up by name when the click is bound, so it must match the handler's function name
	// exactly; the compiler does not check it.
	const TCHAR* Handler;
	bool bEditingRow;
};
const FClickBinding ClickBindings[] = {
	{&UQuarelARWidget::MainMenuButton, TEXT("OnMainMenuPressed"), false},
	{&UQuarelARWidget::MoveButton, TEXT("OnMovePressed"), true},
	{&UQuarelARWidget::RotateButton, TEXT("OnRotatePressed"), true},
	{&UQuarelARWidget::ZOrderButton, TEXT("OnZOrderPressed"), true},
	{&UQuarelARWidget::ScaleButton, TEXT("OnScalePressed"), true},
	{&UQuarelARWidget::ResetButton, TEXT("OnResetPressed"), true},
	{&UQuarelARWidget::OneToOneButton, TEXT("OnOneToOnePressed"), true},
	{&UQuarelARWidget::BackButton, TEXT("OnBackButtonPressed"), false},
	{&UQuarelARWidget::ExitButton, TEXT("OnExitButtonPressed"), false},
	{&UQuarelARWidget::HelpButton, TEXT("OnHelpButtonPressed"), false},
	{&UQuarelARWidget::SwitchButton, TEXT("OnSwitchButtonPressed"), false},
	{&UQuarelARWidget::CaptureButton, TEXT("OnCaptureButtonPressed"), false},
};

// Relies on the engine's constructor helper, so it may run only while an object is being
// constructed. Gives null when the path finds nothing.
UTexture2D* FindTexture(const TCHAR* Path)
{
	return ConstructorHelpers::FObjectFinder<UTexture2D>(Path).Object;
}

// The HUD of the first local player, or null when there is no player yet or its HUD is of another
// class; callers test the result.
AQuarelHUD* GetViewerHUD(const UObject* WorldContext)
{
	APlayerController* Player = UGameplayStatics::GetPlayerController(WorldContext, 0);
	return Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr;
}

void SetVisibilityOf(UWidget* Widget, ESlateVisibility Visibility)
{
	if (Widget) Widget->SetVisibility(Visibility);
}
}

UQuarelARWidget::UQuarelARWidget()
{
	// Looked up once, as the engine's constructor-time finders are.
	static UTexture2D* const MoveOff = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Move_off.Move_off'"));
	static UTexture2D* const MoveOn = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Move_on.Move_on'"));
	static UTexture2D* const ScaleOff = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Scale_off.Scale_off'"));
	static UTexture2D* const ScaleOn = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Scale_on.Scale_on'"));
	static UTexture2D* const RotateOff = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Rotate_off.Rotate_off'"));
	static UTexture2D* const RotateOn = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Rotate_on.Rotate_on'"));
	static UTexture2D* const OneToOne = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/1to1.1to1'"));
	static UTexture2D* const FitToMarker = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/FitToMarker.FitToMarker'"));
	static UTexture2D* const ARView = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/ARView.ARView'"));
	static UTexture2D* const View3D = FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/3DView.3DView'"));
	static UTexture2D* const CaptureCamera =
		FindTexture(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ARButtons/Capture_camera.Capture_camera'"));
	// The members take what the first construction found. One that failed to load is null, and
	// SetButtonStyle then leaves the button as the layout drew it.
	MoveOffTexture = MoveOff;
	MoveOnTexture = MoveOn;
	ScaleOffTexture = ScaleOff;
	ScaleOnTexture = ScaleOn;
	RotateOffTexture = RotateOff;
	RotateOnTexture = RotateOn;
	OneToOneTexture = OneToOne;
	FitToMarkerTexture = FitToMarker;
	ARViewTexture = ARView;
	View3DTexture = View3D;
	CaptureCameraTexture = CaptureCamera;
}

// Turns the member's own name into the name of the child to look for, so renaming a member or a
// layout child alone breaks the link. A missing child, or one of another widget class, yields null
// instead of an error.
#define QUAREL_FIND_CHILD(Member) Member = Cast<std::remove_pointer_t<decltype(Member)>>(GetWidgetFromName(TEXT(#Member)))

// Runs once per instance and before the first NativeConstruct, so the pointers are already there
// when BindButtons walks the table.
void UQuarelARWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	QUAREL_FIND_CHILD(MainMenuButton);
	QUAREL_FIND_CHILD(MoveButton);
	QUAREL_FIND_CHILD(RotateButton);
	QUAREL_FIND_CHILD(ScaleButton);
	QUAREL_FIND_CHILD(ZOrderButton);
	QUAREL_FIND_CHILD(ResetButton);
	QUAREL_FIND_CHILD(OneToOneButton);
	QUAREL_FIND_CHILD(BackButton);
	QUAREL_FIND_CHILD(ExitButton);
	QUAREL_FIND_CHILD(HelpButton);
	QUAREL_FIND_CHILD(SwitchButton);
	QUAREL_FIND_CHILD(CaptureButton);
	QUAREL_FIND_CHILD(ScaleText);
	QUAREL_FIND_CHILD(WidthText);
	QUAREL_FIND_CHILD(HeightText);
	QUAREL_FIND_CHILD(DepthText);
	QUAREL_FIND_CHILD(MoveBorder);
	QUAREL_FIND_CHILD(MoveBorderShadow);
	QUAREL_FIND_CHILD(RotateBorder);
	QUAREL_FIND_CHILD(RotateBorderShadow);
	QUAREL_FIND_CHILD(ScaleBorder);
	QUAREL_FIND_CHILD(ScaleBorderShadow);
	QUAREL_FIND_CHILD(MainMenuBorder);
	QUAREL_FIND_CHILD(ARMainMenuBorder);
	QUAREL_FIND_CHILD(MeasurmentBorder);
	QUAREL_FIND_CHILD(OneToOneBorder);
	MainMenuAnimation = GetAnimationFromName(TEXT("MainMenuAnimation"));
}

#undef QUAREL_FIND_CHILD

// Adds one handler per button that exists. Add does not look for duplicates, so a second call
// without UnbindButtons between them would make each click run its handler twice.
void UQuarelARWidget::BindButtons()
{
	for (const FClickBinding& Binding : ClickBindings)
	{
		UButton* Button = this->*Binding.Button;
		// Without a move button the whole editing row stays unbound, even where the layout has a
		// rotate or scale button.
		if (!Button || (Binding.bEditingRow && !MoveButton)) continue;
		FOnButtonClickedEvent::FDelegate Click;
		Click.BindUFunction(this, Binding.Handler);
		Button->OnClicked.Add(Click);
	}
}

// Walks the same table with the same skip rule as BindButtons, so exactly the bindings made there
// are removed. Change the two conditions together.
void UQuarelARWidget::UnbindButtons()
{
	for (const FClickBinding& Binding : ClickBindings)
	{
		UButton* Button = this->*Binding.Button;
		if (!Button || (Binding.bEditingRow && !MoveButton)) continue;
		Button->OnClicked.Remove(this, Binding.Handler);
	}
}

// Can run again each time the instance returns to the screen, so whatever depends on the mode or
// on the current pawn is set up here and not in NativeOnInitialized.
void UQuarelARWidget::NativeConstruct()
{
	Super::NativeConstruct();
	BindButtons();
	if (AQuarelController* Controller = GetViewerController())
	{
		if (ARNavigationMode == ENavigationMode::eAR)
		{
			// Fetched afresh on each construction, because the pawn of an earlier stay in AR may
			// be gone. The cast gives null if the controller holds another kind of pawn.
			ARPawn = Cast<AQuarelARPawn>(Controller->GetPawn());
		}
		else if (ARNavigationMode == ENavigationMode::eARMech)
		{
			// Hidden, not collapsed: the menu keeps its layout.
			SetVisibilityOf(OneToOneBorder, ESlateVisibility::Hidden);
			SetVisibilityOf(MeasurmentBorder, ESlateVisibility::Hidden);
			SetVisibilityOf(ARMainMenuBorder, ESlateVisibility::Hidden);
		}
	}
	InetiateButtonBordersStyles();
	// The switch button pictures the mode it leads to, not the current one: the mechanical view
	// shows the AR icon, and AR shows the 3D icon.
	if (ARNavigationMode == ENavigationMode::eARMech) SetButtonStyle(SwitchButton, ARViewTexture, LargeIconSize);
	if (ARNavigationMode == ENavigationMode::eAR) SetButtonStyle(SwitchButton, View3DTexture, LargeIconSize);
}

void UQuarelARWidget::NativeDestruct()
{
	Super::NativeDestruct();
	// Balances the BindButtons of NativeConstruct, so an instance that is shown again does not
	// collect a second set of handlers.
	UnbindButtons();
}

void UQuarelARWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
}

AQuarelARPawn* UQuarelARWidget::GetARPawn() const
{
	return ARPawn.Get();
}

// Prepares the two frame brushes that SelectTool hands out. They differ in tint alone; the
// unselected colour has alpha 0, which makes the frame of an unchosen tool invisible.
void UQuarelARWidget::InetiateButtonBordersStyles()
{
	SelectedBrush = FSlateBrush();
	SelectedBrush.TintColor = FSlateColor(SelectedColor);
	UnselectedBrush = FSlateBrush();
	UnselectedBrush.TintColor = FSlateColor(UnselectedColor);
}

void UQuarelARWidget::SetButtonStyle(UButton* Button, UTexture2D* Texture, FVector2D ImageSize)
{
	if (!Button || !Texture) return;
	FSlateBrush Image;
	Image.SetResourceObject(Texture);
	Image.ImageSize = ImageSize;
	Image.DrawAs = ESlateBrushDrawType::Image;
	Image.Tiling = ESlateBrushTileType::NoTile;
	Image.TintColor = FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	// Starts from a default style, so paddings and sounds that the layout gave the button are not
	// carried over.
	FButtonStyle Style;
	Style.SetNormal(Image).SetHovered(Image).SetPressed(Image).SetDisabled(Image);
	Button->SetStyle(Style);
}

// Works from a table indexed by the enum's value, so the rows of Tools must keep the order Move,
// Rotate, Scale. Only looks change here; no tool state is stored.
void UQuarelARWidget::SelectTool(EEditingTool Tool)
{
	struct FToolLook
	{
		UBorder* Border;
		UBorder* Shadow;
		UButton* Button;
		UTexture2D* On;
		UTexture2D* Off;
	};
	const FToolLook Tools[] = {
		{MoveBorder, MoveBorderShadow, MoveButton, MoveOnTexture, MoveOffTexture},
		{RotateBorder, RotateBorderShadow, RotateButton, RotateOnTexture, RotateOffTexture},
		{ScaleBorder, ScaleBorderShadow, ScaleButton, ScaleOnTexture, ScaleOffTexture},
	};
	const int32 Chosen = static_cast<int32>(Tool);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		if (Tools[Index].Border) Tools[Index].Border->SetBrush(Index == Chosen ? SelectedBrush : UnselectedBrush);
	}
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// The shadow is switched through its alpha, 1 for the chosen tool and 0 for the others,
		// and keeps its place in the layout.
		if (Tools[Index].Shadow) Tools[Index].Shadow->SetBrushColor(FLinearColor(1.0f, 1.0f, 1.0f, Index == Chosen ? 1.0f : 0.0f));
	}
	// The chosen button first, then the others in turn after it.
	for (int32 Step = 0; Step < 3; ++Step)
	{
		// With Rotate chosen, Chosen is 1 and the steps visit rows 1, 2 and 0. Step 0 is the
		// chosen tool and gets the lit icon.
		const FToolLook& Look = Tools[(Chosen + Step) % 3];
		SetButtonStyle(Look.Button, Step == 0 ? Look.On : Look.Off, ToolIconSize);
	}
}

// Plays one animation in either direction. The flag flips when the press arrives, not when the
// animation ends, so a quick second press already reverses it.
void UQuarelARWidget::OnMainMenuPressed()
{
	if (bMainMenuOpen)
	{
		// Closing leaves the borders as they are: the animation hides the menu.
		PlayAnimation(MainMenuAnimation, 0.0f, 1, EUMGSequencePlayMode::Reverse, 1.0f);
		bMainMenuOpen = false;
		return;
	}
	PlayAnimation(MainMenuAnimation, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
	bMainMenuOpen = true;
	// The borders must be visible for the opening animation to be seen. ARMainMenuBorder is left
	// alone in the mechanical view, where NativeConstruct hid it.
	SetVisibilityOf(MainMenuBorder, ESlateVisibility::Visible);
	if (ARNavigationMode == ENavigationMode::eAR) SetVisibilityOf(ARMainMenuBorder, ESlateVisibility::Visible);
}

void UQuarelARWidget::OnMovePressed()
{
	SelectTool(EEditingTool::Move);
}

void UQuarelARWidget::OnRotatePressed()
{
	SelectTool(EEditingTool::Rotate);
}

void UQuarelARWidget::OnScalePressed()
{
	SelectTool(EEditingTool::Scale);
}

void UQuarelARWidget::OnZOrderPressed()
{
}

void UQuarelARWidget::OnResetPressed()
{
}

void UQuarelARWidget::OnOneToOnePressed()
{
	// The first press sets the flag and shows the FitToMarker picture; the second clears it and
	// shows OneToOne again.
	bOneToOne = !bOneToOne;
	SetButtonStyle(OneToOneButton, bOneToOne ? FitToMarkerTexture : OneToOneTexture, LargeIconSize);
}

void UQuarelARWidget::OnBackButtonPressed()
{
	if (AQuarelHUD* HUD = GetViewerHUD(this)) HUD->BackButtonAction();
}

void UQuarelARWidget::OnExitButtonPressed()
{
	// The argument forces the exit: the process ends without the engine's orderly shutdown, so
	// nothing after this call should be counted on.
	FPlatformMisc::RequestExit(true);
}

void UQuarelARWidget::OnHelpButtonPressed()
{
	if (AQuarelHUD* HUD = GetViewerHUD(this)) HUD->ShowMobileTutorial();
}

// Moves between the two AR modes and does nothing in any other. Both directions pass the game
// state's starting position and direction, not the current view.
void UQuarelARWidget::OnSwitchButtonPressed()
{
	UWorld* World = GetWorld();
	auto* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	AQuarelController* Controller = GetViewerController();
	if (!GameState || !Controller) return;
	const FVector Location = GameState->StartingPosition;
	const FQuat Rotation = GameState->StartingDirection.ToOrientationQuat();
	if (ARNavigationMode == ENavigationMode::eARMech)
	{
		Controller->SetNavigationType(ENavigationMode::eAR, Location, Rotation);
	}
	else if (ARNavigationMode == ENavigationMode::eAR)
	{
		// Has to come before the mode change, which destroys the pawn; afterwards there would be
		// nothing left to restore the model's real size.
		if (AQuarelARPawn* Pawn = GetARPawn()) Pawn->UpdateSizeToRealSize();
		Controller->SetNavigationType(ENavigationMode::eARMech, Location, Rotation);
		GameState->SetRenderStateVisibility(true);
	}
}

// Needs a live AR pawn for the view. An instance constructed for the mechanical view has none and
// returns early.
void UQuarelARWidget::OnCaptureButtonPressed()
{
	UWorld* World = GetWorld();
	auto* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	AQuarelARPawn* Pawn = GetARPawn();
	if (!GameState || !Pawn) return;
	UQuarelViewerSceneManager* SceneManager = GameState->GetSceneManager();

	FVector Location;
	FRotator Rotation;
	Pawn->GetView(Location, Rotation);
	// With the roll gone, the right vector computed below lies level and pitch no longer affects
	// it: pitch -20 and yaw 30 give a capture direction of pitch 0 and yaw 120.
	Rotation.Roll = 0.0f;
	// The capture camera looks along the view's right.
	const FQuat CaptureRotation = Rotation.RotateVector(FVector(0.0f, 1.0f, 0.0f)).Rotation().Quaternion();

	if (GEngine)
	{
		const FString Text = FString(TEXT("Pos=")) + FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z) +
			TEXT("     ,Rotation=") + FString::Printf(TEXT("P=%f Y=%f R=%f"), Rotation.Pitch, Rotation.Yaw, Rotation.Roll);
		// Key -1 adds a new line for each capture instead of replacing the last one; it stays for
		// ten seconds.
		GEngine->AddOnScreenDebugMessage(-1, 10.0f, FColor(255, 0, 0), Text, true, FVector2D(1.0f, 1.0f));
	}

	if (!SceneManager) return;
	SceneManager->CaputreSceneFromView(FTransform(CaptureRotation, Location, FVector(1.0f, 1.0f, 1.0f)), RenderStateNormal, 0);
	// Puts the captured picture on the one-to-one button without touching bOneToOne, so the next
	// press of that button replaces it with an icon.
	SetButtonStyle(OneToOneButton, SceneManager->CreateTextureFromCapture(), LargeIconSize);
}
