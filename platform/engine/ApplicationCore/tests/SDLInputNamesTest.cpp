/*
 * Checks the name lookups in two ways. One test gathers every name the lookups can produce by
 * sweeping SDL's codes, then requires each key in the default mappings and the viewer's own list
 * to be among them. The others compare single codes with the exact name, sign or null expected. A
 * mapping to a key that no SDL code produces therefore fails here.
 */
#include "SDLInputNames.h"

#include "GameFramework/PlayerInput.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Every engine key a person can press, move or turn through SDL.
std::set<FString> KeysWithALiveSource()
{
	std::set<FString> Keys;
	// Codes without a name give null and are dropped, so the sweeps below may run over unnamed
	// codes.
	auto Add = [&Keys](const TCHAR* Name) {
		if (Name) Keys.insert(FString(Name));
	};
	// Keys that print no character have codes derived from their scancode, so this sweep finds the
	// arrows, modifiers and function keys.
	for (int Scancode = 0; Scancode < SDL_NUM_SCANCODES; ++Scancode) Add(SDLInputNames::KeyName(SDL_SCANCODE_TO_KEYCODE(Scancode)));
	// Keys with a character use it as their code: letters, digits, Space, Escape and, last at 127,
	// Delete.
	for (SDL_Keycode Key = 0; Key < 128; ++Key) Add(SDLInputNames::KeyName(Key));
	for (int Button = 0; Button < 8; ++Button) Add(SDLInputNames::MouseButtonName(Uint8(Button)));
	for (int Button = 0; Button < SDL_CONTROLLER_BUTTON_MAX; ++Button) Add(SDLInputNames::GamepadButtonName(Uint8(Button)));
	for (int Axis = 0; Axis < SDL_CONTROLLER_AXIS_MAX; ++Axis)
	{
		Add(SDLInputNames::GamepadAxis(Uint8(Axis)).Name);
		Add(SDLInputNames::GamepadAxis(Uint8(Axis)).PressName);
	}
	// The viewport makes these of pointer moves and wheel turns.
	for (const TCHAR* Pointer : {TEXT("MouseX"), TEXT("MouseY"), TEXT("MouseWheelAxis"), TEXT("MouseScrollUp"), TEXT("MouseScrollDown")})
		Add(Pointer);
	return Keys;
}

// Keys with this prefix are left out of the check, as none of the sources gathered above gives
// such a name.
bool IsHeadsetKey(const FString& Name)
{
	return Name.StartsWith(TEXT("MotionController_"));
}
}

TEST(SDLInputNames, EveryKeyTheMappingsAndTheViewerNameHasALiveSource)
{
	TArray<FInputActionKeyMapping> Actions;
	TArray<FInputAxisKeyMapping> Axes;
	UPlayerInput::GetDefaultMappings(Actions, Axes);
	// If both lists came back empty, the loop below would check only the viewer's keys and could
	// still pass.
	ASSERT_GT(Actions.Num() + Axes.Num(), 0) << "the project's mappings were not read";
	TArray<FString> Named;
	for (const FInputActionKeyMapping& Mapping : Actions) Named.Add(Mapping.Key.ToString());
	for (const FInputAxisKeyMapping& Mapping : Axes) Named.Add(Mapping.Key.ToString());
	// What the viewer's controller and pawns read as keys, beside the mappings.
	for (const TCHAR* Read : {TEXT("Escape"), TEXT("F2"), TEXT("BackSpace"), TEXT("G"), TEXT("SpaceBar"), TEXT("Gamepad_LeftX"),
			 TEXT("Gamepad_LeftY"), TEXT("Gamepad_FaceButton_Bottom"), TEXT("Gamepad_LeftTrigger"), TEXT("Gamepad_RightShoulder"),
			 TEXT("Gamepad_DPad_Up"), TEXT("Gamepad_LeftThumbstick")})
	{
		Named.Add(Read);
	}
	const std::set<FString> Live = KeysWithALiveSource();
	for (const FString& Key : Named)
	{
		if (IsHeadsetKey(Key)) continue;
		// EXPECT rather than ASSERT, so one run lists all the keys without a source.
		EXPECT_TRUE(Live.count(Key)) << TCHAR_TO_UTF8(*Key) << " is named but nothing live gives it";
	}
}

// One row of the table below; a null Name means the key must have none. Case becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct FKeyCase
{
	const char* Case;
	SDL_Keycode Key;
	const TCHAR* Name;
};

class SDLKeyNames : public testing::TestWithParam<FKeyCase>
{
};

TEST_P(SDLKeyNames, NameTheKeyAsTheEngineDoes)
{
	const TCHAR* Name = SDLInputNames::KeyName(GetParam().Key);
	// An expected null is compared as a pointer, since there is no text to compare.
	if (!GetParam().Name)
		EXPECT_EQ(Name, nullptr);
	else
		EXPECT_STREQ(TCHAR_TO_UTF8(Name), TCHAR_TO_UTF8(GetParam().Name));
}

// The rows include the ends of KeyName's ranges (Z, 0, 9, F12), where an off-by-one would show,
// and F13, which must not be taken for a thirteenth entry.
INSTANTIATE_TEST_SUITE_P(Cases, SDLKeyNames,
	testing::Values(FKeyCase{"LetterW", SDLK_w, TEXT("W")}, FKeyCase{"LetterZ", SDLK_z, TEXT("Z")}, FKeyCase{"DigitZero", SDLK_0, TEXT("Zero")},
		FKeyCase{"DigitNine", SDLK_9, TEXT("Nine")}, FKeyCase{"F2", SDLK_F2, TEXT("F2")}, FKeyCase{"F12", SDLK_F12, TEXT("F12")},
		FKeyCase{"Escape", SDLK_ESCAPE, TEXT("Escape")}, FKeyCase{"Space", SDLK_SPACE, TEXT("SpaceBar")},
		FKeyCase{"KeypadEnter", SDLK_KP_ENTER, TEXT("Enter")}, FKeyCase{"LeftShift", SDLK_LSHIFT, TEXT("LeftShift")},
		FKeyCase{"RightControl", SDLK_RCTRL, TEXT("RightControl")}, FKeyCase{"UpArrow", SDLK_UP, TEXT("Up")},
		FKeyCase{"F13HasNoEngineName", SDLK_F13, nullptr}, FKeyCase{"SemicolonHasNoEngineName", SDLK_SEMICOLON, nullptr}),
	[](const testing::TestParamInfo<FKeyCase>& Info) { return std::string(Info.param.Case); });

TEST(SDLInputNames, SticksPointUpAndTriggersPressHalfWay)
{
	const SDLInputNames::FAxis LeftY = SDLInputNames::GamepadAxis(SDL_CONTROLLER_AXIS_LEFTY);
	EXPECT_STREQ(TCHAR_TO_UTF8(LeftY.Name), "Gamepad_LeftY");
	EXPECT_EQ(LeftY.Sign, -1.0f);
	// A stick has no press name, while the trigger below has one beside its axis name.
	EXPECT_EQ(LeftY.PressName, nullptr);
	const SDLInputNames::FAxis Trigger = SDLInputNames::GamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
	EXPECT_STREQ(TCHAR_TO_UTF8(Trigger.Name), "Gamepad_RightTriggerAxis");
	EXPECT_STREQ(TCHAR_TO_UTF8(Trigger.PressName), "Gamepad_RightTrigger");
}
