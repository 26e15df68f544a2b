/*
 * Gives input code its shared vocabulary: what happened to a key, which finger touched and in what
 * phase, and the key constants themselves. The enums are unscoped and so convert to int, which
 * lets a touch index select an entry of EKeys::TouchKeys. The constants are only declared here;
 * their names are set in the source file.
 */
#pragma once

// Keys, input events and touches.

#include "CoreMinimal.h"
#include "InputCore/Key.h"

// UGameViewportClient sends a button or wheel step as IE_Pressed followed by IE_Released. IE_MAX
// is the count, not an event.
enum EInputEvent
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
	IE_MAX = 5
};

namespace ETouchIndex
{
// Counts from zero, so Touch1 is 0 and Touch10 is 9.
enum Type
{
	Touch1,
	Touch2,
	Touch3,
	Touch4,
	Touch5,
	Touch6,
	Touch7,
	Touch8,
	Touch9,
	Touch10,
	// Value 10, after the ten fingers, which makes MAX_TOUCHES 11. An array sized by
	// NUM_TOUCH_KEYS has no slot for it.
	CursorPointerIndex,
	MAX_TOUCHES
};
}

namespace ETouchType
{
// The phases of one touch; NumTypes is their count, 4.
enum Type
{
	Began,
	Moved,
	Stationary,
	Ended,
	NumTypes
};
}

// Used only through its static members. A key added here also needs a definition in the source
// file, or code that uses it will not link.
struct EKeys
{
	static const FKey Invalid;
	static const FKey AnyKey;

	static const FKey MouseX;
	static const FKey MouseY;
	static const FKey MouseScrollUp;
	static const FKey MouseScrollDown;
	static const FKey MouseWheelAxis;
	static const FKey LeftMouseButton;
	static const FKey RightMouseButton;
	static const FKey MiddleMouseButton;

	static const FKey BackSpace;
	static const FKey Tab;
	static const FKey Enter;
	static const FKey Pause;
	static const FKey CapsLock;
	static const FKey Escape;
	static const FKey SpaceBar;
	static const FKey PageUp;
	static const FKey PageDown;
	static const FKey End;
	static const FKey Home;
	static const FKey Left;
	static const FKey Up;
	static const FKey Right;
	static const FKey Down;
	static const FKey Insert;
	static const FKey Delete;

	static const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
	static const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
	static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;

	static const FKey LeftShift;
	static const FKey RightShift;
	static const FKey LeftControl;
	static const FKey RightControl;
	static const FKey LeftAlt;
	static const FKey RightAlt;

	// The X, Y and TriggerAxis keys are float axes; the rest of this group are not.
	static const FKey Gamepad_LeftX;
	static const FKey Gamepad_LeftY;
	static const FKey Gamepad_RightX;
	static const FKey Gamepad_RightY;
	static const FKey Gamepad_LeftTriggerAxis;
	static const FKey Gamepad_RightTriggerAxis;
	static const FKey Gamepad_LeftThumbstick;
	static const FKey Gamepad_RightThumbstick;
	static const FKey Gamepad_Special_Left;
	static const FKey Gamepad_Special_Right;
	static const FKey Gamepad_FaceButton_Bottom;
	static const FKey Gamepad_FaceButton_Right;
	static const FKey Gamepad_FaceButton_Left;
	static const FKey Gamepad_FaceButton_Top;
	static const FKey Gamepad_LeftShoulder;
	static const FKey Gamepad_RightShoulder;
	static const FKey Gamepad_LeftTrigger;
	static const FKey Gamepad_RightTrigger;
	static const FKey Gamepad_DPad_Up;
	static const FKey Gamepad_DPad_Down;
	static const FKey Gamepad_DPad_Right;
	static const FKey Gamepad_DPad_Left;

	static const FKey MotionController_Left_Trigger;
	static const FKey MotionController_Right_Trigger;
	static const FKey MotionController_Left_Grip1;
	static const FKey MotionController_Right_Grip1;
	static const FKey MotionController_Left_Thumbstick_X;
	static const FKey MotionController_Left_Thumbstick_Y;
	static const FKey MotionController_Right_Thumbstick_X;
	static const FKey MotionController_Right_Thumbstick_Y;

	// Touch1 ... Touch10.
	static const FKey TouchKeys[10];
	// Must be kept equal to the bound of TouchKeys by hand.
	static constexpr int32 NUM_TOUCH_KEYS = 10;
};
