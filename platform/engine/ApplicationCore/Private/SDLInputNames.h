#pragma once

// The engine's names for what SDL reports: keys by their key code (the
// letter printed on the key in the active layout), mouse buttons, game
// controller buttons and axes. Null for what the engine has no name for.

#include "CoreMinimal.h"

#include <SDL.h>

namespace SDLInputNames
{
const TCHAR* KeyName(SDL_Keycode Key);
const TCHAR* MouseButtonName(Uint8 Button);
const TCHAR* GamepadButtonName(Uint8 Button);

struct FAxis
{
	const TCHAR* Name = nullptr;
	// The engine's sticks point up for a positive Y; SDL's down.
	float Sign = 1.0f;
	// A trigger's key, pressed when the trigger is half way down; null for sticks.
	const TCHAR* PressName = nullptr;
};
FAxis GamepadAxis(Uint8 Axis);
}
