#include "Blueprint/WidgetInput.h"

#include "Components/Button.h"

namespace
{
UUserWidget* Receiver(UWidget* Widget)
{
	return Widget && IsValid(Widget) && Widget->IsInteractable() ? Cast<UUserWidget>(Widget) : nullptr;
}

template <typename HandlerType>
FReply Pointer(UWidget* Widget, const FVector2D& Position, bool bTouch, HandlerType Handler)
{
	UUserWidget* Target = Receiver(Widget);
	return Target ? Handler(*Target, FPointerEvent(Position, bTouch)) : FReply::Unhandled();
}
}

FReply FWidgetInput::TouchStarted(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnTouchStarted(FGeometry(), E); });
}

FReply FWidgetInput::TouchMoved(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnTouchMoved(FGeometry(), E); });
}

FReply FWidgetInput::TouchEnded(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(Widget, ScreenPosition, true, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnTouchEnded(FGeometry(), E); });
}

FReply FWidgetInput::MouseButtonDown(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(Widget, ScreenPosition, false, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseButtonDown(FGeometry(), E); });
}

FReply FWidgetInput::MouseButtonUp(UWidget* Widget, const FVector2D& ScreenPosition)
{
	return Pointer(Widget, ScreenPosition, false, [](UUserWidget& W, const FPointerEvent& E) { return W.NativeOnMouseButtonUp(FGeometry(), E); });
}

void FWidgetInput::MouseEnter(UWidget* Widget, const FVector2D& ScreenPosition)
{
	if (!Widget || !IsValid(Widget) || !Widget->IsInteractable()) return;
	Widget->bHovered = true;
	if (UUserWidget* Target = Cast<UUserWidget>(Widget)) Target->NativeOnMouseEnter(FGeometry(), FPointerEvent(ScreenPosition, false));
}

void FWidgetInput::MouseLeave(UWidget* Widget)
{
	if (!Widget || !IsValid(Widget)) return;
	Widget->bHovered = false;
	if (UUserWidget* Target = Cast<UUserWidget>(Widget)) Target->NativeOnMouseLeave(FPointerEvent());
}

FReply FWidgetInput::KeyDown(UWidget* Widget, const FKey& Key)
{
	UUserWidget* Target = Receiver(Widget);
	return Target ? Target->NativeOnKeyDown(FGeometry(), FKeyEvent(Key)) : FReply::Unhandled();
}

FReply FWidgetInput::KeyUp(UWidget* Widget, const FKey& Key)
{
	UUserWidget* Target = Receiver(Widget);
	return Target ? Target->NativeOnKeyUp(FGeometry(), FKeyEvent(Key)) : FReply::Unhandled();
}

void FWidgetInput::TouchPress(UWidget* Widget, const FVector2D& ScreenPosition)
{
	if (!TouchStarted(Widget, ScreenPosition).IsEventHandled()) MouseButtonDown(Widget, ScreenPosition);
}

void FWidgetInput::TouchRelease(UWidget* Widget, const FVector2D& ScreenPosition)
{
	if (!TouchEnded(Widget, ScreenPosition).IsEventHandled()) MouseButtonUp(Widget, ScreenPosition);
}

void FWidgetInput::Click(UWidget* Widget)
{
	UButton* Button = Cast<UButton>(Widget);
	if (Button && IsValid(Button) && Button->IsInteractable()) Button->OnClicked.Broadcast();
}
