#pragma once

// Headless input for widgets: what the platform's pointer and keys would
// send. A widget that is disabled, or sits in a disabled panel, takes none.
// Touches follow the engine's touch-to-mouse fallback (on by default): a
// touch start or end that the widget leaves unhandled reaches it again as a
// mouse button down or up.

#include "Blueprint/UserWidget.h"

struct FWidgetInput
{
	static FReply TouchStarted(UWidget* Widget, const FVector2D& ScreenPosition);
	static FReply TouchMoved(UWidget* Widget, const FVector2D& ScreenPosition);
	static FReply TouchEnded(UWidget* Widget, const FVector2D& ScreenPosition);
	static FReply MouseButtonDown(UWidget* Widget, const FVector2D& ScreenPosition, const FKey& Button = EKeys::LeftMouseButton);
	static FReply MouseButtonUp(UWidget* Widget, const FVector2D& ScreenPosition, const FKey& Button = EKeys::LeftMouseButton);
	static FReply MouseMove(UWidget* Widget, const FVector2D& ScreenPosition);
	// The pointer (a mouse, or a finger on a touch screen) enters or leaves
	// the widget: it counts as hovered in between.
	static void MouseEnter(UWidget* Widget, const FVector2D& ScreenPosition);
	static void MouseLeave(UWidget* Widget);

	// One frame of a constructed widget's tick, with its cached geometry.
	static void Tick(UWidget* Widget, float DeltaTime);

	// A finger down (touch started, then the mouse fallback) and up again.
	static void TouchPress(UWidget* Widget, const FVector2D& ScreenPosition);
	static void TouchRelease(UWidget* Widget, const FVector2D& ScreenPosition);
	// A full click of a button: pressed and released over it.
	static void Click(UWidget* Widget);
};
