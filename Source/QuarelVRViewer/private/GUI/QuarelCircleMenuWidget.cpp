/*
 * Runs a round menu whose sectors are told apart by geometry, not by separate hit areas. Buttons
 * sit in an array under indices chosen by the caller, with null in unused slots, and should be
 * created before NativeConstruct, which builds their widgets. A pointer move or press finds the
 * sector under it and keeps it as hovered; the release then acts on what is hovered. NativeTick
 * drives the show, hide and click animations, which all write the sectors' render scale and
 * therefore take turns.
 */
#include "GUI/QuarelCircleMenuWidget.h"

#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "Curves/CurveFloat.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(UQuarelCircleMenuWidget)

namespace
{
// Serves as the outline of a hovered sector, the fill of a lit toggle and the colour of a hovered
// logo.
const FLinearColor HighlightColor(0.0f, 0.675116f, 1.0f, 1.0f);

// The show animation's clock and direction (0 idle, 1 showing, 2 hiding)
// and the click animation's clock belong to the program: every menu shares
// them, so a menu reopening mid-animation continues where the last left off.
float ShowAnimationTimer = 0.0f;
int32 ShowInvertState = 0;
float ClickAnimationTimer = 0.0f;

// Material vector parameters are passed as colours, so x and y travel in the first two channels
// and the rest stay 0.
FLinearColor AsVector(const FVector2D& V)
{
	return FLinearColor(V.X, V.Y, 0.0f, 0.0f);
}

// In absolute coordinates, the same space as the pointer's screen position, so the two can be
// subtracted directly.
FVector2D Centre(const FGeometry& Geometry)
{
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5f);
}

// Half the width brought to absolute units: 800 wide at layout scale 0.5 gives 200. Height is
// ignored, so the widget is expected to be square.
float Radius(const FGeometry& Geometry)
{
	return Geometry.GetLocalSize().X * 0.5f * Geometry.GetLayoutScale();
}

void SetUniformScale(UWidget* Widget, float Scale)
{
	if (Widget) Widget->SetRenderScale(FVector2D(Scale, Scale));
}
}

UQuarelCircleMenuWidget::UQuarelCircleMenuWidget()
{
	BaseMaterial = ConstructorHelpers::FObjectFinder<UMaterial>(TEXT("'/Game/QuarelGUI/GUIMaterials/M_QuickAccessBG'")).Object;
	ShowAnimationCurve = ConstructorHelpers::FObjectFinder<UCurveFloat>(
		TEXT("CurveFloat'/Game/QuarelGUI/ButtonsForOptionGUI/QuickAccessMenu/QuickAccessShowAnimationCurve.QuickAccessShowAnimationCurve'"))
							 .Object;
}

// Stores the button under Index, growing the array when needed: index 3 in an empty menu makes
// four slots, and 0 to 2 stay null. An index already in use gets the new button. The caller fills
// in direction, offset, cone and icons through the returned pointer, which is null for a negative
// index.
TSharedPtr<FCircleMenuButton> UQuarelCircleMenuWidget::CreateCircleButton(int32 Index, FString Text, bool bToggle)
{
	if (Index < 0) return nullptr;
	TSharedPtr<FCircleMenuButton> Button = MakeShared<FCircleMenuButton>();
	Button->Index = Index;
	Button->Label = Text;
	Button->bToggleButton = bToggle;
	if (Buttons.Num() <= Index) Buttons.SetNum(Index + 1);
	Buttons[Index] = Button;
	return Button;
}

// Sets a toggle from code without running OnButtonClicked. Missing slots and plain buttons are
// ignored. Before the sector exists only the flag is kept, and SetupCircleMenu applies its look
// later.
void UQuarelCircleMenuWidget::SetToggleButton(int32 Index, bool bOn)
{
	if (!Buttons.IsValidIndex(Index) || !Buttons[Index].IsValid() || !Buttons[Index]->bToggleButton) return;
	Buttons[Index]->bToggled = bOn;
	if (Buttons[Index]->SectorBorder) UpdateToggleButtonState(Buttons[Index]);
}

bool UQuarelCircleMenuWidget::IsButtonActive(int32 Index) const
{
	return Buttons.IsValidIndex(Index) && Buttons[Index].IsValid() && Buttons[Index]->bToggleButton && Buttons[Index]->bToggled;
}

UTexture2D* UQuarelCircleMenuWidget::GetButtonIcon(int32 Index) const
{
	if (!Buttons.IsValidIndex(Index) || !Buttons[Index].IsValid()) return nullptr;
	const FCircleMenuButton& Button = *Buttons[Index];
	return Button.bToggled ? Button.ToggledIcon : Button.Icon;
}

// The logo goes first, then the hovered sector. The button is held weakly, so one that has since
// been replaced reads as no hover.
UWidget* UQuarelCircleMenuWidget::GetHoveredWidget() const
{
	if (bLogoHovered) return CircleLogo;
	const TSharedPtr<FCircleMenuButton> Hovered = HoveredButton.Pin();
	return Hovered.IsValid() ? Hovered->SectorBorder : nullptr;
}

// Only stores the values; the sectors take them up the next time their look is refreshed, for
// instance by ResetState.
void UQuarelCircleMenuWidget::SetCircleAlpha(float Normal, float Active)
{
	NormalAlpha = Normal;
	ActiveAlpha = Active;
}

bool UQuarelCircleMenuWidget::IsValidHit(FVector2D Position) const
{
	if (!CircleOverlay) return false;
	const FGeometry& Geometry = CircleOverlay->GetCachedGeometry();
	const bool bRingHidden = CircleBorder && CircleBorder->GetVisibility() == ESlateVisibility::Collapsed;
	// With the ring collapsed only the middle counts, otherwise nearly the whole circle: at radius
	// 200 the limit is 74 or 190. These fractions match the sector band in NativeOnMouseMove.
	return FVector2D::Distance(Centre(Geometry), Position) <= Radius(Geometry) * (bRingHidden ? 0.37f : 0.95f);
}

void UQuarelCircleMenuWidget::NativeConstruct()
{
	Super::NativeConstruct();
	CircleBorder = Cast<UBorder>(GetWidgetFromName(TEXT("CircleOverlayBorder")));
	CircleOverlay = Cast<UOverlay>(GetWidgetFromName(TEXT("CircleButtonsOverlay")));
	CircleLogo = Cast<UBorder>(GetWidgetFromName(TEXT("CircleLogoBorder")));
	CircleCenterText = Cast<UTextBlock>(GetWidgetFromName(TEXT("CircleText")));
	HoveredButton.Reset();
	bLogoHovered = false;
	// Must precede ResetState, which skips buttons that have no material yet.
	SetupCircleMenu();
	if (CircleCenterText) CircleCenterText->SetText(FText::GetEmpty());
	ResetState();
	// ResetState recolours a logo that acts as a button but does not show it, so that is done
	// here.
	if (bLogoAsButton) ShowLogo(true);
}

// May run again on each construction: materials, borders and images are created only where
// missing, while the material parameters are written anew each time.
void UQuarelCircleMenuWidget::SetupCircleMenu()
{
	for (const TSharedPtr<FCircleMenuButton>& Button : Buttons)
	{
		if (!Button.IsValid()) continue;
		// One instance per sector, so that highlighting one does not change the others.
		if (!Button->SectorMaterial) Button->SectorMaterial = UMaterialInstanceDynamic::Create(BaseMaterial, this);
		UMaterialInstanceDynamic* Material = Button->SectorMaterial;
		Material->SetVectorParameterValue(TEXT("Direction"), AsVector(Button->Direction));
		Material->SetVectorParameterValue(TEXT("Offset"), AsVector(Button->Offset));
		Material->SetScalarParameterValue(TEXT("ConeAngle"), Button->ConeAngle);
		Material->SetVectorParameterValue(TEXT("Color"), CircleColor);
		Material->SetVectorParameterValue(TEXT("BorderColor"), HighlightColor);
		Material->SetScalarParameterValue(TEXT("Alpha"), NormalAlpha);
		Material->SetScalarParameterValue(TEXT("Border"), 0.0f);
		// Without a widget tree (a menu never initialised) there is nowhere to build the sectors.
		if (!WidgetTree) continue;
		if (!Button->SectorBorder)
		{
			Button->SectorBorder = WidgetTree->ConstructWidget<UBorder>();
			Button->SectorBorder->SetBrushFromMaterial(Material);
			if (CircleOverlay)
			{
				if (UOverlaySlot* Slot = CircleOverlay->AddChildToOverlay(Button->SectorBorder))
				{
					// Each sector fills the whole overlay, so they lie on top of one another and
					// their bounds cannot tell which one was hit; FindButtonAt decides by angle.
					Slot->SetHorizontalAlignment(HAlign_Fill);
					Slot->SetVerticalAlignment(VAlign_Fill);
				}
			}
		}
		if (!Button->IconImage)
		{
			UImage* Image = WidgetTree->ConstructWidget<UImage>();
			Image->SetBrushFromTexture(Button->Icon);
			Image->SetVisibility(ESlateVisibility::HitTestInvisible);
			Image->SetRenderScale(FVector2D(0.175f, 0.175f));
			// Moves the icon outward along the sector's direction. Direction counts y upward and
			// Slate downward, hence the minus: (0, 1) moves the icon to (0, -230), straight up.
			Image->SetRenderTranslation(FVector2D(230.0f * Button->Direction.X, -230.0f * Button->Direction.Y));
			Button->SectorBorder->SetContent(Image);
			Button->IconImage = Image;
		}
		// Comes last so that a lit toggle overrides the plain colour and alpha written above.
		if (Button->bToggleButton) UpdateToggleButtonState(Button);
	}
	// Overlay and logo let pointer events through, which leaves the menu widget itself to receive
	// them. The ring starts collapsed until ShowButtons opens it.
	if (CircleOverlay) CircleOverlay->SetVisibility(ESlateVisibility::HitTestInvisible);
	if (CircleLogo) CircleLogo->SetVisibility(ESlateVisibility::HitTestInvisible);
	if (CircleBorder) CircleBorder->SetVisibility(ESlateVisibility::Collapsed);
}

void UQuarelCircleMenuWidget::UpdateToggleButtonState(TSharedPtr<FCircleMenuButton> Button)
{
	if (!Button.IsValid() || !Button->SectorMaterial) return;
	const bool bOn = Button->bToggled;
	if (Button->IconImage) Button->IconImage->SetBrushFromTexture(bOn ? Button->ToggledIcon : Button->Icon);
	Button->SectorMaterial->SetVectorParameterValue(TEXT("Color"), bOn ? HighlightColor : CircleColor);
	Button->SectorMaterial->SetScalarParameterValue(TEXT("Alpha"), bOn ? ActiveAlpha : NormalAlpha);
}

// Takes every hover mark away and forgets what was hovered, but leaves toggles lit. Since each
// move starts with it, at most one sector is highlighted at a time.
void UQuarelCircleMenuWidget::ResetState()
{
	for (const TSharedPtr<FCircleMenuButton>& Button : Buttons)
	{
		if (!Button.IsValid() || !Button->SectorMaterial) continue;
		Button->SectorMaterial->SetVectorParameterValue(TEXT("BorderColor"), HighlightColor);
		Button->SectorMaterial->SetScalarParameterValue(TEXT("Border"), 0.0f);
		if (Button->IconImage) Button->IconImage->SetBrushTintColor(FLinearColor::White);
		Button->SectorMaterial->SetScalarParameterValue(TEXT("Alpha"), Button->bToggled ? ActiveAlpha : NormalAlpha);
	}
	if (bLogoAsButton)
	{
		SetLogoColor(FLinearColor::White);
	}
	else
	{
		ShowLogo(true);
		if (CircleCenterText) CircleCenterText->SetText(FText::GetEmpty());
	}
	bLogoHovered = false;
	HoveredButton.Reset();
}

// Compares the pointer's direction from the sector's apex with the sector's own direction.
// Distance plays no part, so the caller has to check the ring's band first. Where sectors overlap,
// the lower index wins.
TSharedPtr<FCircleMenuButton> UQuarelCircleMenuWidget::FindButtonAt(const FGeometry& MyGeometry, const FVector2D& Pointer) const
{
	const FVector2D C = Centre(MyGeometry);
	const FVector2D H = MyGeometry.LocalToAbsoluteVector(MyGeometry.GetLocalSize() * 0.5f);
	for (const TSharedPtr<FCircleMenuButton>& Button : Buttons)
	{
		if (!Button.IsValid()) continue;
		// H is half the size, so Offset is a fraction of the full size: 0.1 in x on a width of 800
		// shifts the apex by 80. Its y counts downward, unlike Direction's.
		const FVector2D Apex = C + Button->Offset * H * 2.0f;
		FVector2D V = Pointer - Apex;
		const float LengthSquared = V | V;
		// A pointer right on the apex has no direction; the zero vector avoids a division by zero
		// and scores 0.
		V = LengthSquared > 1e-8f ? V / FMath::Sqrt(LengthSquared) : FVector2D::ZeroVector;
		// Direction points up, Slate's y down.
		const float Score = Button->Direction.X * V.X - Button->Direction.Y * V.Y;
		// Score is the cosine of the angle between the two, so ConeAngle is one minus a cosine and
		// not an angle: 0.3 accepts scores above 0.7, about 45 degrees to either side.
		if (Score > 1.0f - Button->ConeAngle) return Button;
	}
	return nullptr;
}

FReply UQuarelCircleMenuWidget::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	ResetState();
	const FVector2D P = InMouseEvent.GetScreenSpacePosition();
	const float Distance = FVector2D::Distance(Centre(InGeometry), P);
	if (bLogoAsButton && CircleLogo && Distance < Radius(CircleLogo->GetCachedGeometry()))
	{
		SetLogoColor(HighlightColor);
		bLogoHovered = true;
		return FReply::Handled();
	}
	// Sectors do not react while the ring opens or closes, as their scales are still changing. The
	// logo, tested above, still does.
	if (bShowAnimating || bHideAnimating || !CircleOverlay) return FReply::Handled();
	const float R = Radius(CircleOverlay->GetCachedGeometry());
	if (Distance > 0.95f * R || Distance < 0.37f * R) return FReply::Handled();

	const TSharedPtr<FCircleMenuButton> Button = FindButtonAt(InGeometry, P);
	if (!Button.IsValid()) return FReply::Handled();
	if (UMaterialInstanceDynamic* Material = Button->SectorMaterial)
	{
		Material->SetScalarParameterValue(TEXT("Alpha"), ActiveAlpha);
		Material->SetScalarParameterValue(TEXT("Border"), 1.0f);
	}
	// On a lit toggle the outline and icon turn white to stand out from its colour.
	const FLinearColor Outline = Button->bToggleButton && Button->bToggled ? FLinearColor::White : HighlightColor;
	if (Button->SectorMaterial) Button->SectorMaterial->SetVectorParameterValue(TEXT("BorderColor"), Outline);
	if (Button->IconImage) Button->IconImage->SetBrushTintColor(Outline);
	if (!bLogoAsButton)
	{
		if (CircleCenterText) CircleCenterText->SetText(FText::FromString(Button->Label));
		ShowLogo(false);
	}
	// Remembered for NativeOnMouseButtonUp, which does no hit test of its own.
	HoveredButton = Button;
	return FReply::Handled();
}

FReply UQuarelCircleMenuWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() == EKeys::MiddleMouseButton) return FReply::Unhandled();
	// A touch may press without any move before it, so the press runs the hover logic itself;
	// otherwise the release would find nothing hovered.
	return NativeOnMouseMove(InGeometry, InMouseEvent);
}

// Clicks take effect on release, for the left button or a touch. Other buttons are swallowed,
// except the middle one, which is passed on unhandled.
FReply UQuarelCircleMenuWidget::NativeOnMouseButtonUp(const FGeometry& /*InGeometry*/, const FPointerEvent& InMouseEvent)
{
	const FKey& Key = InMouseEvent.GetEffectingButton();
	if (Key == EKeys::MiddleMouseButton) return FReply::Unhandled();
	if (Key != EKeys::LeftMouseButton && !InMouseEvent.IsTouchEvent()) return FReply::Handled();
	if (bLogoHovered)
	{
		OnLogoClicked.ExecuteIfBound();
		return FReply::Handled();
	}
	const TSharedPtr<FCircleMenuButton> Button = HoveredButton.Pin();
	if (!Button.IsValid()) return FReply::Handled();
	// Flipped first, so the handler already sees the new state.
	if (Button->bToggleButton)
	{
		Button->bToggled = !Button->bToggled;
		UpdateToggleButtonState(Button);
	}
	// Puts the previously clicked sector back to full size while ClickedButton still points to it.
	StopButtonClickAnimation();
	ClickedButton = Button;
	bClickAnimating = true;
	// Called after the animation is set up, so a handler that closes the menu cancels the click
	// animation through ShowButtons instead of having it restarted.
	OnButtonClicked.ExecuteIfBound(Button->Index);
	return FReply::Handled();
}

void UQuarelCircleMenuWidget::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	ResetState();
	Super::NativeOnMouseLeave(InMouseEvent);
}

// Opens or closes the ring. A request for the state already reached is ignored, but one that
// arrives during the opposite animation turns it round. OnButtonsShown runs when the opening
// starts, not when it ends.
void UQuarelCircleMenuWidget::ShowButtons(bool bShow, bool bAnimate)
{
	if (!CircleBorder) return;
	if (bShow)
	{
		if (CircleBorder->GetVisibility() == ESlateVisibility::HitTestInvisible && !bHideAnimating) return;
		StopButtonClickAnimation();
		bShowAnimating = true;
		bHideAnimating = false;
		CircleBorder->SetVisibility(ESlateVisibility::HitTestInvisible);
		OnButtonsShown.ExecuteIfBound();
	}
	else
	{
		if (CircleBorder->GetVisibility() == ESlateVisibility::Collapsed && !bShowAnimating) return;
		StopButtonClickAnimation();
		bShowAnimating = false;
		bHideAnimating = true;
		// Animated, the ring stays until the last sector has shrunk.
		if (!bAnimate) CircleBorder->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (!bAnimate)
	{
		bShowAnimating = false;
		bHideAnimating = false;
	}
}

void UQuarelCircleMenuWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	TickAnimation(InDeltaTime);
}

void UQuarelCircleMenuWidget::TickAnimation(float DeltaTime)
{
	if (bShowAnimating) bShowAnimating = PlayShowButtonsAnimation(DeltaTime, false);
	if (bHideAnimating)
	{
		bHideAnimating = PlayShowButtonsAnimation(DeltaTime, true);
		// The last sector has shrunk, so the ring is collapsed now, this time without animation.
		if (!bHideAnimating) ShowButtons(false, false);
	}
	// Waits for the ring to settle, because both animations write the same render scale.
	if (bClickAnimating && !bShowAnimating && !bHideAnimating)
	{
		bClickAnimating = PlayButtonClickAnimation(DeltaTime);
		if (!bClickAnimating) StopButtonClickAnimation();
	}
}

// Scales the sectors one after another, each starting 0.1 s after the one before and taking 0.4 s,
// so six slots last 0.9 s. Empty slots keep their place in the sequence. Returns false once
// finished.
bool UQuarelCircleMenuWidget::PlayShowButtonsAnimation(float DeltaTime, bool bInvert)
{
	const int32 N = Buttons.Num();
	const float Duration = 0.1f * static_cast<float>(N - 1) + 0.4f;
	const int32 State = bInvert ? 2 : 1;
	// A reversal mid-way starts from the scales the sectors have now.
	if (ShowInvertState != 0 && ShowInvertState != State) ShowAnimationTimer = Duration - ShowAnimationTimer;
	ShowInvertState = State;
	ShowAnimationTimer += DeltaTime;
	const float T = ShowAnimationTimer;
	for (int32 I = 0; I < N; ++I)
	{
		const TSharedPtr<FCircleMenuButton>& Button = Buttons[I];
		if (!Button.IsValid() || !ShowAnimationCurve) continue;
		// Hiding runs from the last sector to the first, the mirror image of showing; the timer
		// reversal above depends on this.
		const int32 Slot = bInvert ? N - 1 - I : I;
		const float Progress = FMath::Clamp((T - 0.1f * static_cast<float>(Slot)) / 0.4f, 0.0f, 1.0f);
		SetUniformScale(Button->SectorBorder, ShowAnimationCurve->GetFloatValue(bInvert ? 1.0f - Progress : Progress));
	}
	// Tested after the scales are written, so the final frame, clamped to the end of the curve, is
	// still applied.
	if (T > Duration)
	{
		ShowInvertState = 0;
		ShowAnimationTimer = 0.0f;
		return false;
	}
	return true;
}

bool UQuarelCircleMenuWidget::PlayButtonClickAnimation(float DeltaTime)
{
	ClickAnimationTimer += DeltaTime;
	const float X = 4.0f * ClickAnimationTimer;
	// Shrinks to 0.8 in the first 0.125 s and grows back to 1.0 at 0.25 s. The two halves meet at
	// X = 0.5, where both give 0.8.
	const float Scale = X < 0.5f ? 1.0f - 0.4f * X : 0.8f + 0.4f * (X - 0.5f);
	if (const TSharedPtr<FCircleMenuButton> Button = ClickedButton.Pin(); Button.IsValid()) SetUniformScale(Button->SectorBorder, Scale);
	if (ClickAnimationTimer > 0.25f)
	{
		ClickAnimationTimer = 0.0f;
		return false;
	}
	return true;
}

// Restores the exact scale of 1, since the last animation frame can run slightly past it, then
// lets the button go. Does no harm when nothing was clicked.
void UQuarelCircleMenuWidget::StopButtonClickAnimation()
{
	bClickAnimating = false;
	if (const TSharedPtr<FCircleMenuButton> Button = ClickedButton.Pin(); Button.IsValid()) SetUniformScale(Button->SectorBorder, 1.0f);
	ClickedButton.Reset();
}
