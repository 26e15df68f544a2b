/*
 * Carries what an input handler is told: a pointer event holds a screen position and a touch flag,
 * a key event holds its key. Both are filled at construction and read through const getters.
 */
#pragma once

// Pointer (mouse or touch) and key events as widgets receive them.

#include "CoreMinimal.h"
#include "GameFramework/InputCoreTypes.h"
#include "Math/Vector2D.h"

class FPointerEvent
{
public:
	FPointerEvent() = default;
	FPointerEvent(const FVector2D& InScreenSpacePosition, bool bInTouch) : ScreenSpacePosition(InScreenSpacePosition), bTouch(bInTouch) {}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	bool IsTouchEvent() const { return bTouch; }

private:
	FVector2D ScreenSpacePosition = FVector2D(0.0f, 0.0f);
	bool bTouch = false;
};

class FKeyEvent
{
public:
	FKeyEvent() = default;
	explicit FKeyEvent(const FKey& InKey) : Key(InKey) {}
	const FKey& GetKey() const { return Key; }

private:
	FKey Key;
};
