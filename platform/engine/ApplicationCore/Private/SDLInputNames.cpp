/*
 * Turns SDL's key codes, button numbers and axis numbers into the engine's key name strings. Key
 * codes go through three contiguous ranges and then a table, while buttons and axes go through
 * switches. Nothing here keeps state, so the lookups can be called in any order. The strings are
 * literals, which callers must not free, and a code without a name gives null.
 */
#include "SDLInputNames.h"

namespace
{
struct FKeyName
{
	SDL_Keycode Key;
	const TCHAR* Name;
};

// KeyName scans this for codes outside its three ranges. Both Enter keys share one name, so a
// caller cannot tell them apart by it.
const FKeyName NamedKeys[] = {
	{SDLK_BACKSPACE, TEXT("BackSpace")},
	{SDLK_TAB, TEXT("Tab")},
	{SDLK_RETURN, TEXT("Enter")},
	{SDLK_KP_ENTER, TEXT("Enter")},
	{SDLK_PAUSE, TEXT("Pause")},
	{SDLK_CAPSLOCK, TEXT("CapsLock")},
	{SDLK_ESCAPE, TEXT("Escape")},
	{SDLK_SPACE, TEXT("SpaceBar")},
	{SDLK_PAGEUP, TEXT("PageUp")},
	{SDLK_PAGEDOWN, TEXT("PageDown")},
	{SDLK_END, TEXT("End")},
	{SDLK_HOME, TEXT("Home")},
	{SDLK_LEFT, TEXT("Left")},
	{SDLK_UP, TEXT("Up")},
	{SDLK_RIGHT, TEXT("Right")},
	{SDLK_DOWN, TEXT("Down")},
	{SDLK_INSERT, TEXT("Insert")},
	{SDLK_DELETE, TEXT("Delete")},
	{SDLK_LSHIFT, TEXT("LeftShift")},
	{SDLK_RSHIFT, TEXT("RightShift")},
	{SDLK_LCTRL, TEXT("LeftControl")},
	{SDLK_RCTRL, TEXT("RightControl")},
	{SDLK_LALT, TEXT("LeftAlt")},
	{SDLK_RALT, TEXT("RightAlt")},
	// Android's back key is what the viewer's "Back" action is bound to; the
	// browser-style back key of a desktop keyboard is the same key.
	{SDLK_AC_BACK, TEXT("Android_Back")},
};

// Indexed by distance from SDLK_a, so the order must stay alphabetical: SDLK_w is 22 past SDLK_a
// and gives "W".
const TCHAR* const Letters[26] = {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D"), TEXT("E"), TEXT("F"), TEXT("G"), TEXT("H"), TEXT("I"), TEXT("J"),
	TEXT("K"), TEXT("L"), TEXT("M"), TEXT("N"), TEXT("O"), TEXT("P"), TEXT("Q"), TEXT("R"), TEXT("S"), TEXT("T"), TEXT("U"), TEXT("V"), TEXT("W"),
	TEXT("X"), TEXT("Y"), TEXT("Z")};
const TCHAR* const Digits[10] = {
	TEXT("Zero"), TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four"), TEXT("Five"), TEXT("Six"), TEXT("Seven"), TEXT("Eight"), TEXT("Nine")};
const TCHAR* const FunctionKeys[12] = {TEXT("F1"), TEXT("F2"), TEXT("F3"), TEXT("F4"), TEXT("F5"), TEXT("F6"), TEXT("F7"), TEXT("F8"), TEXT("F9"),
	TEXT("F10"), TEXT("F11"), TEXT("F12")};
}

namespace SDLInputNames
{
const TCHAR* KeyName(SDL_Keycode Key)
{
	// SDL codes a letter key by its lower-case character whether or not Shift is held, so one
	// range is enough.
	if (Key >= SDLK_a && Key <= SDLK_z) return Letters[Key - SDLK_a];
	if (Key >= SDLK_0 && Key <= SDLK_9) return Digits[Key - SDLK_0];
	// SDL numbers F1 to F12 consecutively but places F13 elsewhere, so the range ends with the
	// table's twelfth entry.
	if (Key >= SDLK_F1 && Key <= SDLK_F12) return FunctionKeys[Key - SDLK_F1];
	for (const FKeyName& Named : NamedKeys)
	{
		if (Named.Key == Key) return Named.Name;
	}
	return nullptr;
}

const TCHAR* MouseButtonName(Uint8 Button)
{
	switch (Button)
	{
	case SDL_BUTTON_LEFT:
		return TEXT("LeftMouseButton");
	case SDL_BUTTON_RIGHT:
		return TEXT("RightMouseButton");
	case SDL_BUTTON_MIDDLE:
		return TEXT("MiddleMouseButton");
	// SDL's extra side buttons end up here.
	default:
		return nullptr;
	}
}

// Face buttons are named by position, so A becomes the bottom one and Y the top one.
const TCHAR* GamepadButtonName(Uint8 Button)
{
	switch (Button)
	{
	case SDL_CONTROLLER_BUTTON_A:
		return TEXT("Gamepad_FaceButton_Bottom");
	case SDL_CONTROLLER_BUTTON_B:
		return TEXT("Gamepad_FaceButton_Right");
	case SDL_CONTROLLER_BUTTON_X:
		return TEXT("Gamepad_FaceButton_Left");
	case SDL_CONTROLLER_BUTTON_Y:
		return TEXT("Gamepad_FaceButton_Top");
	case SDL_CONTROLLER_BUTTON_BACK:
		return TEXT("Gamepad_Special_Left");
	case SDL_CONTROLLER_BUTTON_START:
		return TEXT("Gamepad_Special_Right");
	case SDL_CONTROLLER_BUTTON_LEFTSTICK:
		return TEXT("Gamepad_LeftThumbstick");
	case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
		return TEXT("Gamepad_RightThumbstick");
	case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
		return TEXT("Gamepad_LeftShoulder");
	case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
		return TEXT("Gamepad_RightShoulder");
	case SDL_CONTROLLER_BUTTON_DPAD_UP:
		return TEXT("Gamepad_DPad_Up");
	case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
		return TEXT("Gamepad_DPad_Down");
	case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
		return TEXT("Gamepad_DPad_Left");
	case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
		return TEXT("Gamepad_DPad_Right");
	default:
		return nullptr;
	}
}

FAxis GamepadAxis(Uint8 Axis)
{
	switch (Axis)
	{
	case SDL_CONTROLLER_AXIS_LEFTX:
		return {TEXT("Gamepad_LeftX"), 1.0f, nullptr};
	case SDL_CONTROLLER_AXIS_LEFTY:
		// Multiplied by this sign, a stick pushed fully up goes from SDL's -1 to 1.
		return {TEXT("Gamepad_LeftY"), -1.0f, nullptr};
	case SDL_CONTROLLER_AXIS_RIGHTX:
		return {TEXT("Gamepad_RightX"), 1.0f, nullptr};
	case SDL_CONTROLLER_AXIS_RIGHTY:
		return {TEXT("Gamepad_RightY"), -1.0f, nullptr};
	case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
		// A trigger yields two names, one for the analogue value and one for the press.
		return {TEXT("Gamepad_LeftTriggerAxis"), 1.0f, TEXT("Gamepad_LeftTrigger")};
	case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
		return {TEXT("Gamepad_RightTriggerAxis"), 1.0f, TEXT("Gamepad_RightTrigger")};
	default:
		// Name stays null here and is what a caller has to test, since Sign still defaults to 1.
		return {};
	}
}
}
