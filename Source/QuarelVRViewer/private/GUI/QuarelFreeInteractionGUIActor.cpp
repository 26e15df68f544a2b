/*
 * Builds two world panels, a radial quick menu and a mini showroom, and turns gaze hits on them
 * into pointer moves and timed selections. The constructor makes the components and loads the
 * icons, and BeginPlay fills the panels with widgets from the HUD. OnGUIHit then remembers the
 * panel that was hit, and GetInteractionProgress feeds the widget hovered there to the dwell step.
 * Clicks end up as mode switches on the mobile VR pawn, while UpdateWithView decides per frame
 * whether the ring is open and where the menu faces.
 */
#include "GUI/QuarelFreeInteractionGUIActor.h"

#include "Components/Button.h"
#include "Components/WidgetComponent.h"
#include "Components/WidgetInteractionComponent.h"
#include "GameFramework/PlayerController.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "QuarelHUD.h"
#include "QuarelQuickAccessButtonType.h"
#include "Materials/Material.h"
#include "QuarelVRMobileCharacter.h"
#include "Textures/Texture2D.h"
#include "UObject/ConstructorHelpers.h"
#include "World/World.h"

#include <cmath>

DEFINE_UCLASS(AQuarelFreeInteractionGUIActor)
DEFINE_UFUNCTION(AQuarelFreeInteractionGUIActor, OnCloseShowRoom)
DEFINE_UFUNCTION(AQuarelFreeInteractionGUIActor, OnQuickAccessClick)
DEFINE_UFUNCTION(AQuarelFreeInteractionGUIActor, OnQuickLogoClicked)
DEFINE_UFUNCTION(AQuarelFreeInteractionGUIActor, OnShowQuickButtons)

namespace
{
// Buttons 0..3, then their toggled looks; the scenes button has none, so it is no toggle.
const TCHAR* const QuickAccessIconPaths[] = {
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/QuickAccessMenu/T_ActionButton.T_ActionButton'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/QuickAccessMenu/T_NavigationButton.T_NavigationButton'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ListButtonOFF.ListButtonOFF'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/QuickAccessMenu/T_SceneButton.T_SceneButton'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/QuickAccessMenu/T_ActionButton_Active.T_ActionButton_Active'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/QuickAccessMenu/T_NavigationButtonActive.T_NavigationButtonActive'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ListButtonON.ListButtonON'"),
	TEXT(""),
};
// Also the distance from a button's normal icon to its toggled one in the path list: button 1 uses
// entries 1 and 5. Adding a button means adding to both halves of the list and raising this count.
constexpr int32 QuickButtonCount = 4;

// Looking down more steeply than about 53 degrees holds the menu.
constexpr float LookDownThreshold = 0.8f;
// Right vectors closer to perpendicular than this re-aim a held menu.
constexpr float ReAimThreshold = 0.2f;
// Share of the remaining turn covered per second of frame time; a frame of 0.02 s covers a tenth
// of what is left, so the turn slows as it nears its target.
constexpr float TurnRate = 5.0f;

// The dwell state belongs to the step, not to an actor. Weak, so a widget
// gone with its level never matches one made later in its memory.
float ProgressTimer = 0.0f;
TWeakObjectPtr<UWidget> LastTargetButton;
TWeakObjectPtr<UWidget> LastTriggeredButton;

// Null without a world, a first player controller or a pawn of this class, so callers must check
// it before use.
AQuarelVRMobileCharacter* MobileVRPawn(const UWorld* World)
{
	APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	return Controller ? Cast<AQuarelVRMobileCharacter>(Controller->GetPawn()) : nullptr;
}

// Blocks a single trace channel and ignores the others, so a panel stops the traces made on that
// channel and nothing else. It creates a default subobject and may therefore be called from the
// actor's constructor only.
UWidgetComponent* MakePanel(AActor* Owner, const TCHAR* Name, USceneComponent* Parent)
{
	UWidgetComponent* Panel = Owner->CreateDefaultSubobject<UWidgetComponent>(Name);
	Panel->SetCollisionObjectType(ECC_GameTraceChannel1);
	Panel->SetCollisionResponseToAllChannels(ECR_Ignore);
	Panel->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Block);
	Panel->SetupAttachment(Parent);
	Panel->SetTwoSided(true);
	Panel->SetBlendMode(EWidgetBlendMode::Transparent);
	Panel->SetTranslucentSortPriority(99);
	Panel->SetCastShadow(false);
	return Panel;
}

// Keeps the yaw and drops pitch and roll, so the menu stays upright however the head is tilted.
FQuat HeadingOf(const FVector& Forward)
{
	return FRotator(0.0f, Forward.Rotation().Yaw, 0.0f).Quaternion();
}
}

AQuarelFreeInteractionGUIActor::AQuarelFreeInteractionGUIActor()
{
	// Driven by the pawn's UpdateWithView and the interaction handler.
	PrimaryActorTick.bCanEverTick = false;
	GUIRoot = CreateDefaultSubobject<USceneComponent>(TEXT("GUIRoot"));
	SetRootComponent(GUIRoot);
	GUITransformParent = CreateDefaultSubobject<USceneComponent>(TEXT("GUITransformParent"));
	GUITransformParent->SetupAttachment(GUIRoot);

	QuickAccessWidget = MakePanel(this, TEXT("QuickAccessWidget"), GUITransformParent);
	QuickAccessWidget->SetRelativeLocation(FVector(60.0f, 0.0f, 40.0f));
	QuickAccessWidget->SetRelativeRotation(FRotator(60.0f, 180.0f, 0.0f));
	QuickAccessWidget->SetRelativeScale3D(FVector(0.1f));
	QuickAccessWidget->SetDrawSize(FVector2D(1024.0f, 1024.0f));

	WidgetInteraction = CreateDefaultSubobject<UWidgetInteractionComponent>(TEXT("WidgetInteraction"));
	// With a custom source the component does no trace of its own; its pointer moves only when
	// OnGUIHit hands it a hit result.
	WidgetInteraction->InteractionSource = EWidgetInteractionSource::Custom;
	WidgetInteraction->InteractionDistance = 10000.0f;

	TargetRotation = FQuat::Identity;
	bQuickAccessEnabled = true;
	// Has to run in the constructor, because ConstructorHelpers finders may not be used later;
	// BeginPlay builds the buttons from the icons loaded here.
	LoadTextureIcons();

	ScenesWidget = MakePanel(this, TEXT("ScenesWidget"), GUITransformParent);
	ScenesWidget->SetRelativeLocation(FVector(1000.0f, 0.0f, 100.0f));
	ScenesWidget->SetRelativeRotation(FRotator(0.0f, 180.0f, 0.0f));
	ScenesWidget->SetDrawSize(FVector2D(1920.0f, 1080.0f));
	ScenesWidget->SetVisibility(false, false);
	// Hiding the panel does not stop traces, so collision is switched off as well; otherwise the
	// unseen showroom would still catch the gaze. The two are changed together wherever the panel
	// opens or closes.
	ScenesWidget->SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void AQuarelFreeInteractionGUIActor::LoadTextureIcons()
{
	QuickAccessMenuIcons.Reset();
	for (const TCHAR* Path : QuickAccessIconPaths)
	{
		// An empty path still adds a null entry, which keeps the later icons at their expected
		// indices.
		QuickAccessMenuIcons.Add(*Path ? ConstructorHelpers::FObjectFinder<UTexture2D>(Path).Object : nullptr);
	}
}

void AQuarelFreeInteractionGUIActor::BeginPlay()
{
	Super::BeginPlay();
	APlayerController* Controller = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	AQuarelHUD* HUD = Controller ? Cast<AQuarelHUD>(Controller->GetHUD()) : nullptr;
	// Without the HUD both panels stay empty and QuickWidget stays null, which is why the other
	// methods test it.
	if (!HUD) return;

	QuickAccessWidget->SetMaterial(0, HUD->WidgetsMaterial);
	ScenesWidget->SetMaterial(0, HUD->WidgetsMaterial);
	QuickWidget = CreateQuckAccessWidget(HUD->GetCircleMenuClass());
	QuickAccessWidget->SetWidget(QuickWidget);
	if (QuickWidget)
	{
		QuickWidget->OnButtonClicked.BindUObject(this, &AQuarelFreeInteractionGUIActor::OnQuickAccessClick);
		QuickWidget->OnLogoClicked.BindUObject(this, &AQuarelFreeInteractionGUIActor::OnQuickLogoClicked);
		QuickWidget->OnButtonsShown.BindUObject(this, &AQuarelFreeInteractionGUIActor::OnShowQuickButtons);
	}

	ShowRoomWidget = HUD->GetShowRoomWidget();
	if (!ShowRoomWidget) return;
	ScenesWidget->SetWidget(ShowRoomWidget);
	ShowRoomWidget->EnableMiniShowRoom(true);
	if (UButton* Close = ShowRoomWidget->GetCloseMinimodeButton())
	{
		// AddDynamic binds by function name, so OnCloseShowRoom must remain a UFUNCTION.
		Close->OnClicked.AddDynamic(this, &AQuarelFreeInteractionGUIActor::OnCloseShowRoom);
	}
}

UQuarelCircleMenuWidget* AQuarelFreeInteractionGUIActor::CreateQuckAccessWidget(TSubclassOf<UQuarelCircleMenuWidget> WidgetClass)
{
	UClass* Class = WidgetClass.Get();
	if (!Class || !Class->IsChildOf(UQuarelCircleMenuWidget::StaticClass())) return nullptr;
	auto* Menu = Cast<UQuarelCircleMenuWidget>(UUserWidget::CreateWidgetOfClass(Class, nullptr, GetWorld(), nullptr));
	if (!Menu) return nullptr;

	Menu->SetLogoAsButton(true);
	Menu->SetCircleAlpha(0.7f, 0.9f);
	Menu->SetCircleColor(FLinearColor(0.3f, 0.3f, 0.3f, 1.0f));
	for (int32 Index = 0; Index < QuickButtonCount; ++Index)
	{
		// A missing toggled icon makes the button a plain one: index 3 looks up entry 7, which is
		// null, so bToggle is passed as false.
		UTexture2D* Toggled = QuickAccessMenuIcons.IsValidIndex(Index + QuickButtonCount) ? QuickAccessMenuIcons[Index + QuickButtonCount] : nullptr;
		TSharedPtr<FCircleMenuButton> Button = Menu->CreateCircleButton(Index, FString::Printf(TEXT("Button_%d"), Index), Toggled != nullptr);
		// Steps of 60 degrees from the right over the top to the left: buttons 0 to 3 sit at 0,
		// 60, 120 and 180 degrees, leaving the lower half free.
		const float Angle = static_cast<float>(Index) / 3.0f * PI;
		const float Cos = std::cos(Angle);
		const float Sin = std::sin(Angle);
		Button->Direction = FVector2D(Cos, Sin);
		// The sine is negated because Direction has y up and Offset has y down. Button 2, at 120
		// degrees, gets the direction (-0.5, 0.866) and the offset (-0.016, -0.028), which moves
		// it left and up.
		Button->Offset = FVector2D(0.0325f * Cos, -0.0325f * Sin);
		// 1 - cos(half angle) = 0.13 gives a half angle of about 29.5 degrees, so a sector opens
		// about 59 degrees and just fits the 60 degree spacing.
		Button->ConeAngle = 0.13f;
		Button->Icon = QuickAccessMenuIcons.IsValidIndex(Index) ? QuickAccessMenuIcons[Index] : nullptr;
		Button->ToggledIcon = Toggled;
	}
	Menu->SetToggleButton(static_cast<int32>(EQuickAccessButtonType::eActions), true);
	return Menu;
}

// Teleport and list picking exclude each other, so choosing one first ends the other on the pawn
// and clears that other button. The clicked button's own look is not set here.
void AQuarelFreeInteractionGUIActor::OnQuickAccessClick(int32 ButtonID)
{
	AQuarelVRMobileCharacter* Pawn = MobileVRPawn(GetWorld());
	if (!Pawn) return;
	// The handler ignores either mode while the other is on: switch the other off first.
	switch (ButtonID)
	{
	case static_cast<int32>(EQuickAccessButtonType::eActions):
		Pawn->ToggleFreeActionInteraction();
		break;
	case static_cast<int32>(EQuickAccessButtonType::eNavigation):
		if (Pawn->IsListPickingActive())
		{
			Pawn->ToggleListPicking();
			if (QuickWidget) QuickWidget->SetToggleButton(static_cast<int32>(EQuickAccessButtonType::eList), false);
		}
		Pawn->ToggleTeleportation();
		break;
	case static_cast<int32>(EQuickAccessButtonType::eList):
		if (Pawn->IsTeleportActive())
		{
			Pawn->ToggleTeleportation();
			if (QuickWidget) QuickWidget->SetToggleButton(static_cast<int32>(EQuickAccessButtonType::eNavigation), false);
		}
		Pawn->ToggleListPicking();
		break;
	case static_cast<int32>(EQuickAccessButtonType::eScenes):
		// This button only opens the panel; OnCloseShowRoom hides it again. While it is visible,
		// UpdateWithView holds the menu in place whatever the view direction.
		ScenesWidget->SetVisibility(true, false);
		ScenesWidget->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
		break;
	default:
		break;
	}
}

// Turns gaze interaction off or on. Switching off closes the ring at once and ends a running
// teleport before interaction is disabled; the cleared flag then keeps UpdateWithView from opening
// the ring again.
void AQuarelFreeInteractionGUIActor::OnQuickLogoClicked()
{
	AQuarelVRMobileCharacter* Pawn = MobileVRPawn(GetWorld());
	if (!QuickWidget || !Pawn) return;
	if (bQuickAccessEnabled)
	{
		bQuickAccessEnabled = false;
		QuickWidget->ShowButtons(false, true);
		if (Pawn->IsTeleportActive()) Pawn->ToggleTeleportation();
		Pawn->EnableInteraction(false);
		return;
	}
	// The ring comes back through UpdateWithView.
	Pawn->EnableInteraction(true);
	bQuickAccessEnabled = true;
}

// Reads both modes back from the pawn, so the two buttons show its real state even if a mode
// changed by another route than a click here.
void AQuarelFreeInteractionGUIActor::OnShowQuickButtons()
{
	AQuarelVRMobileCharacter* Pawn = MobileVRPawn(GetWorld());
	if (!Pawn || !QuickWidget) return;
	QuickWidget->SetToggleButton(static_cast<int32>(EQuickAccessButtonType::eNavigation), Pawn->IsTeleportActive());
	QuickWidget->SetToggleButton(static_cast<int32>(EQuickAccessButtonType::eList), Pawn->IsListPickingActive());
}

void AQuarelFreeInteractionGUIActor::OnCloseShowRoom()
{
	ScenesWidget->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	ScenesWidget->SetVisibility(false, false);
}

bool AQuarelFreeInteractionGUIActor::IsListPickingButtonActive() const
{
	return QuickWidget && QuickWidget->IsButtonActive(static_cast<int32>(EQuickAccessButtonType::eList));
}

void AQuarelFreeInteractionGUIActor::SetListPickingButtonState(bool bState)
{
	if (QuickWidget) QuickWidget->SetToggleButton(static_cast<int32>(EQuickAccessButtonType::eList), bState);
}

// The pointer is moved and the panel remembered even when the hit does not count, since
// GetInteractionProgress works from the remembered panel. A hit on the quick panel outside the
// valid area returns false and resets the dwell.
bool AQuarelFreeInteractionGUIActor::OnGUIHit(const FHitResult& Hit)
{
	WidgetInteraction->SetCustomHitResult(Hit);
	UWidgetComponent* Panel = Cast<UWidgetComponent>(Hit.GetComponent());
	HitWidgetComponent = Panel;
	bool bCounts = Panel != nullptr;
	if (Panel == QuickAccessWidget)
	{
		FVector2D Local;
		// Turns the world hit point into a position on the panel, the form IsValidHit expects.
		QuickAccessWidget->GetLocalHitLocation(Hit.Location, Local);
		bCounts = QuickWidget && QuickWidget->IsValidHit(Local);
	}
	// The handler drops the menu without ending the hit.
	if (!bCounts) EndGUIHit();
	return bCounts;
}

// A null target clears the timer and both remembered widgets. That state is shared, so this also
// ends a dwell begun through another instance; HitWidgetComponent is left as it was.
void AQuarelFreeInteractionGUIActor::EndGUIHit()
{
	ProcessWidgetInteraction(0.0f, nullptr);
}

// Presses whatever the pointer was last moved to by OnGUIHit, so a hit has to come first;
// OnRelease completes the click.
void AQuarelFreeInteractionGUIActor::OnPress()
{
	WidgetInteraction->PressPointerKey(EKeys::LeftMouseButton);
}

void AQuarelFreeInteractionGUIActor::OnRelease()
{
	WidgetInteraction->ReleasePointerKey(EKeys::LeftMouseButton);
}

float AQuarelFreeInteractionGUIActor::GetInteractionProgress(float DeltaTime)
{
	UWidgetComponent* Panel = HitWidgetComponent.Get();
	// Covers both no hit so far and a panel that has since been destroyed, as the reference is
	// weak; the dwell starts over.
	if (!Panel) return ProcessWidgetInteraction(DeltaTime, nullptr);
	UWidget* Target = nullptr;
	if (Panel == QuickAccessWidget)
	{
		if (!QuickWidget) return 0.0f;
		Target = QuickWidget->GetHoveredWidget();
	}
	else if (Panel == ScenesWidget)
	{
		// Without a showroom the panel is empty and nothing is gazed at.
		Target = ShowRoomWidget ? ShowRoomWidget->GetHoveredElement() : nullptr;
	}
	else
	{
		// An unknown panel reports no progress but leaves the shared dwell state untouched, unlike
		// a null target.
		return 0.0f;
	}
	return ProcessWidgetInteraction(DeltaTime, Target);
}

// With steps of 0.5 s on one widget the results are 0.25, 0.5, 0.75, 1.0 and 1.25. The limit is
// strict, so the fifth call is the one that selects, and the sixth returns 0 because the widget is
// now the triggered one.
float AQuarelFreeInteractionGUIActor::ProcessWidgetInteraction(float DeltaTime, UWidget* Target)
{
	if (!Target)
	{
		ProgressTimer = 0.0f;
		LastTriggeredButton.Reset();
		LastTargetButton.Reset();
		return 0.0f;
	}
	// A selected widget does not select again until the gaze has left it.
	if (Target == LastTriggeredButton.Get())
	{
		LastTargetButton.Reset();
		ProgressTimer = 0.0f;
		return 0.0f;
	}
	// Reaching another widget releases the triggered one, so the gaze can go back and select it
	// again without passing through empty space.
	LastTriggeredButton.Reset();
	// Time gathered on one widget does not carry over to the next; the new one starts with this
	// step's DeltaTime.
	if (Target != LastTargetButton.Get()) ProgressTimer = 0.0f;
	LastTargetButton = Target;
	ProgressTimer += DeltaTime;
	const float Progress = ProgressTimer * 0.5f;
	if (Progress > 1.0f) LastTriggeredButton = Target;
	return Progress;
}

void AQuarelFreeInteractionGUIActor::UpdateWithView(FQuat ViewRotation, float DeltaSeconds)
{
	const FVector Forward = ViewRotation.RotateVector(FVector(1.0f, 0.0f, 0.0f));
	// The dot product is the downward part of the unit view direction: 0 when level, 1 when
	// straight down. An open showroom holds the menu even while quick access is switched off.
	const bool bHeld = ScenesWidget->IsVisible() || (bQuickAccessEnabled && -(Forward | FVector(0.0f, 0.0f, 1.0f)) > LookDownThreshold);
	if (!bHeld)
	{
		if (bQuickAccessEnabled && QuickWidget) QuickWidget->ShowButtons(false, true);
		// Forgets the old aim, so the next hold starts still instead of turning towards a heading
		// from an earlier one.
		TargetRotation = FQuat::Identity;
		TurnTowards(HeadingOf(Forward), DeltaSeconds);
		return;
	}

	if (QuickWidget && bQuickAccessEnabled) QuickWidget->ShowButtons(true, true);
	const FVector ViewRight = ViewRotation.RotateVector(FVector(0.0f, 1.0f, 0.0f));
	const FVector MenuRight = GUITransformParent->GetComponentQuat().RotateVector(FVector(0.0f, 1.0f, 0.0f));
	// Compares sideways axes, which head pitch does not change. With a level head turned 45
	// degrees from the menu the product is 0.71 and the menu stays; at 90 degrees it is 0 and the
	// current heading becomes the target. The target is kept on later frames, so the turn goes on
	// after the product has risen above the threshold again.
	if (FMath::Abs(ViewRight | MenuRight) < ReAimThreshold) TargetRotation = HeadingOf(Forward);
	// The identity stands for no target, so a target of exactly yaw 0 is none.
	if (!TargetRotation.Equals(FQuat::Identity, 1e-8f)) TurnTowards(TargetRotation, DeltaSeconds);
}

// Moves one step from the present rotation and keeps no progress of its own, so it must be called
// every frame and the target may change between calls.
void AQuarelFreeInteractionGUIActor::TurnTowards(const FQuat& Target, float DeltaSeconds)
{
	GUITransformParent->SetWorldRotation(FQuat::FastLerp(GUITransformParent->GetComponentQuat(), Target, TurnRate * DeltaSeconds));
}
