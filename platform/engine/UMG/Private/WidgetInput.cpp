/*
 * Sends a pointer event straight to one given widget, with no hit test and no bubbling to its
 * parents. Most calls go through Pointer, which filters the target and wraps the position in an
 * event. Hover and click have their own checks, because they also act on widgets that are not user
 * widgets.
 */
#include "Blueprint/WidgetInput.h"

#include "Components/Button.h"

namespace
{
UUserWidget* Receiver(UWidget* Widget)
{
	// A widget that is null, invalid or disabled, itself or through an ancestor, gives null here,
	// and so does one that is not a user widget. The caller then reports the event as unhandled.
	return Widget && IsValid(Widget) && Widget->IsInteractable() ? Cast<UUserWidget>(Widget) : nullptr;
}

template <typename HandlerType>
FReply Pointer(UWidget* Widget, const FVector2D& Position, bool bTouch, HandlerType Handler, const FKey& Button = FKey())
{
	UUserWidget* Target = Receiver(Widget);
	return Target ? Handler(*Target, FPointerEvent(Position, bTouch, Button)) : FReply::Unhandled();
}
}

FReply FWidgetInput::TouchStarted(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(
		Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnTouchStarted(W.GetCachedGeometry(), E); });
}

FReply FWidgetInput::TouchMoved(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(
		Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnTouchMoved(W.GetCachedGeometry(), E); });
}

FReply FWidgetInput::TouchEnded(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(
		Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnTouchEnded(W.GetCachedGeometry(), E); });
}

FReply FWidgetInput::MouseButtonDown(UWidget* Widget, const FVector2D& ScreenPosition, const FKey& Button)
{
	return Pointer(
		Widget, ScreenPosition, false, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseButtonDown(W.GetCachedGeometry(), E); },
		Button);
}

FReply FWidgetInput::MouseButtonUp(UWidget* Widget, const FVector2D& ScreenPosition, const FKey& Button)
{
	return Pointer(
		Widget, ScreenPosition, false, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseButtonUp(W.GetCachedGeometry(), E); },
		Button);
}

FReply FWidgetInput::MouseMove(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(
		Widget, ScreenPosition, false, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseMove(W.GetCachedGeometry(), E); });
}

void FWidgetInput::Tick(UWidget* Widget, float DeltaTime)
{
	// Interactability is not asked for, so a disabled user widget still ticks.
	if (UUserWidget* Target = Cast<UUserWidget>(Widget); Target && IsValid(Target)) Target->NativeTick(Target->GetCachedGeometry(), DeltaTime);
}

void FWidgetInput::MouseEnter(UWidget* Widget, const FVector2D& ScreenPosition)
{
	if (!Widget || !IsValid(Widget) || !Widget->IsInteractable()) return;
	// The flag is set before the handler runs, so the handler already sees the widget as hovered.
	// Other kinds of widget get the flag alone.
	UWidget::SetLayoutField(Widget->bHovered, true);
	if (UUserWidget* Target = Cast<UUserWidget>(Widget))
		Target->NativeOnMouseEnter(Target->GetCachedGeometry(), FPointerEvent(ScreenPosition, false));
}

void FWidgetInput::MouseLeave(UWidget* Widget)
{
	if (!Widget || !IsValid(Widget)) return;
	// Unlike entering, leaving does not need an interactable widget: one that was disabled while
	// hovered must still lose the flag.
	UWidget::SetLayoutField(Widget->bHovered, false);
	if (UUserWidget* Target = Cast<UUserWidget>(Widget)) Target->NativeOnMouseLeave(FPointerEvent());
}

// A handled touch ends here; an unhandled one is offered to the same widget again as a button
// press. The second call checks the widget anew, so a touch handler that disables it also stops
// the fallback.
void FWidgetInput::TouchPress(UWidget* Widget, const FVector2D& ScreenPosition)
{
	// The fallback mouse events still come from the touch, with no mouse button.
	if (TouchStarted(Widget, ScreenPosition).IsEventHandled()) return;
	Pointer(Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseButtonDown(W.GetCachedGeometry(), E); });
}

void FWidgetInput::TouchRelease(UWidget* Widget, const FVector2D& ScreenPosition)
{
	// The release follows the same rule as the press, on its own reply: a handled start does not
	// hold back the fallback for the end.
	if (TouchEnded(Widget, ScreenPosition).IsEventHandled()) return;
	Pointer(Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseButtonUp(W.GetCachedGeometry(), E); });
}

void FWidgetInput::Click(UWidget* Widget)
{
	UButton* Button = Cast<UButton>(Widget);
	// The click is raised directly, without a press or release and without touching the hover
	// state.
	if (Button && IsValid(Button) && Button->IsInteractable()) Button->OnClicked.Broadcast();
}
