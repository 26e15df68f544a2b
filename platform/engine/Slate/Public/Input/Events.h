#pragma once

// Pointer (mouse or touch) and key events as widgets receive them.

#include "CoreMinimal.h"
#include "InputCore/Key.h"
#include "Math/Vector2D.h"

class FPointerEvent
{
public:
	FPointerEvent() = default;
	FPointerEvent(const FVector2D& InScreenSpacePosition, bool bInTouch, const FKey& InEffectingButton = FKey())
		: ScreenSpacePosition(InScreenSpacePosition), bTouch(bInTouch), EffectingButton(InEffectingButton)
	{
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	bool IsTouchEvent() const { return bTouch; }
	// The mouse button pressed or released (none for a touch or a move).
	const FKey& GetEffectingButton() const { return EffectingButton; }

private:
	FVector2D ScreenSpacePosition = FVector2D(0.0f, 0.0f);
	bool bTouch = false;
	FKey EffectingButton;
};

class FKeyEvent
{
public:
	FKeyEvent() = default;
	explicit FKeyEvent(const FKey& InKey) : Key(InKey) {}

private:
	FKey Key;
};
