/*
 * Defines the key constants and sorts keys into axes, mouse buttons and gamepad keys. Each
 * constant but Invalid is built from a name equal to its identifier. The axis and mouse queries
 * compare a key with fixed lists of these constants, while the gamepad query looks only at the
 * start of the name. A new key therefore needs its list entry or its prefix as well as its
 * definition here.
 */
#include "GameFramework/InputCoreTypes.h"

// Default constructed, with no name given. UGameViewportClient::MouseMove likewise passes a
// default FKey as the button of a move event.
const FKey EKeys::Invalid;
// The three queries below give this key no special treatment: it is in neither list and has no
// gamepad prefix.
const FKey EKeys::AnyKey(TEXT("AnyKey"));
const FKey EKeys::MouseX(TEXT("MouseX"));
const FKey EKeys::MouseY(TEXT("MouseY"));
// The wheel has three keys: these two are pressed and released, while MouseWheelAxis carries the
// amount. UGameViewportClient::MouseWheel(-2) sends -2 on the axis, then a single press and
// release of MouseScrollDown.
const FKey EKeys::MouseScrollUp(TEXT("MouseScrollUp"));
const FKey EKeys::MouseScrollDown(TEXT("MouseScrollDown"));
const FKey EKeys::MouseWheelAxis(TEXT("MouseWheelAxis"));
const FKey EKeys::LeftMouseButton(TEXT("LeftMouseButton"));
const FKey EKeys::RightMouseButton(TEXT("RightMouseButton"));
const FKey EKeys::MiddleMouseButton(TEXT("MiddleMouseButton"));
const FKey EKeys::BackSpace(TEXT("BackSpace"));
const FKey EKeys::Tab(TEXT("Tab"));
const FKey EKeys::Enter(TEXT("Enter"));
const FKey EKeys::Pause(TEXT("Pause"));
const FKey EKeys::CapsLock(TEXT("CapsLock"));
const FKey EKeys::Escape(TEXT("Escape"));
const FKey EKeys::SpaceBar(TEXT("SpaceBar"));
const FKey EKeys::PageUp(TEXT("PageUp"));
const FKey EKeys::PageDown(TEXT("PageDown"));
const FKey EKeys::End(TEXT("End"));
const FKey EKeys::Home(TEXT("Home"));
const FKey EKeys::Left(TEXT("Left"));
const FKey EKeys::Up(TEXT("Up"));
const FKey EKeys::Right(TEXT("Right"));
const FKey EKeys::Down(TEXT("Down"));
const FKey EKeys::Insert(TEXT("Insert"));
const FKey EKeys::Delete(TEXT("Delete"));
// Digit keys are named by word, so a lookup by name needs "One", not "1".
const FKey EKeys::Zero(TEXT("Zero"));
const FKey EKeys::One(TEXT("One"));
const FKey EKeys::Two(TEXT("Two"));
const FKey EKeys::Three(TEXT("Three"));
const FKey EKeys::Four(TEXT("Four"));
const FKey EKeys::Five(TEXT("Five"));
const FKey EKeys::Six(TEXT("Six"));
const FKey EKeys::Seven(TEXT("Seven"));
const FKey EKeys::Eight(TEXT("Eight"));
const FKey EKeys::Nine(TEXT("Nine"));
const FKey EKeys::A(TEXT("A"));
const FKey EKeys::B(TEXT("B"));
const FKey EKeys::C(TEXT("C"));
const FKey EKeys::D(TEXT("D"));
const FKey EKeys::E(TEXT("E"));
const FKey EKeys::F(TEXT("F"));
const FKey EKeys::G(TEXT("G"));
const FKey EKeys::H(TEXT("H"));
const FKey EKeys::I(TEXT("I"));
const FKey EKeys::J(TEXT("J"));
const FKey EKeys::K(TEXT("K"));
const FKey EKeys::L(TEXT("L"));
const FKey EKeys::M(TEXT("M"));
const FKey EKeys::N(TEXT("N"));
const FKey EKeys::O(TEXT("O"));
const FKey EKeys::P(TEXT("P"));
const FKey EKeys::Q(TEXT("Q"));
const FKey EKeys::R(TEXT("R"));
const FKey EKeys::S(TEXT("S"));
const FKey EKeys::T(TEXT("T"));
const FKey EKeys::U(TEXT("U"));
const FKey EKeys::V(TEXT("V"));
const FKey EKeys::W(TEXT("W"));
const FKey EKeys::X(TEXT("X"));
const FKey EKeys::Y(TEXT("Y"));
const FKey EKeys::Z(TEXT("Z"));
const FKey EKeys::F1(TEXT("F1"));
const FKey EKeys::F2(TEXT("F2"));
const FKey EKeys::F3(TEXT("F3"));
const FKey EKeys::F4(TEXT("F4"));
const FKey EKeys::F5(TEXT("F5"));
const FKey EKeys::F6(TEXT("F6"));
const FKey EKeys::F7(TEXT("F7"));
const FKey EKeys::F8(TEXT("F8"));
const FKey EKeys::F9(TEXT("F9"));
const FKey EKeys::F10(TEXT("F10"));
const FKey EKeys::F11(TEXT("F11"));
const FKey EKeys::F12(TEXT("F12"));
// Left and right modifiers are separate keys with no combined constant, so code that accepts
// either side has to test both.
const FKey EKeys::LeftShift(TEXT("LeftShift"));
const FKey EKeys::RightShift(TEXT("RightShift"));
const FKey EKeys::LeftControl(TEXT("LeftControl"));
const FKey EKeys::RightControl(TEXT("RightControl"));
const FKey EKeys::LeftAlt(TEXT("LeftAlt"));
const FKey EKeys::RightAlt(TEXT("RightAlt"));
// The "Gamepad_" prefix is what IsGamepadKey tests; a pad key named without it would not be
// recognised. The six keys from here to Gamepad_RightTriggerAxis are also listed in IsFloatAxis.
const FKey EKeys::Gamepad_LeftX(TEXT("Gamepad_LeftX"));
const FKey EKeys::Gamepad_LeftY(TEXT("Gamepad_LeftY"));
const FKey EKeys::Gamepad_RightX(TEXT("Gamepad_RightX"));
const FKey EKeys::Gamepad_RightY(TEXT("Gamepad_RightY"));
const FKey EKeys::Gamepad_LeftTriggerAxis(TEXT("Gamepad_LeftTriggerAxis"));
const FKey EKeys::Gamepad_RightTriggerAxis(TEXT("Gamepad_RightTriggerAxis"));
// Not an axis: the stick's movement is in Gamepad_LeftX and Gamepad_LeftY.
const FKey EKeys::Gamepad_LeftThumbstick(TEXT("Gamepad_LeftThumbstick"));
const FKey EKeys::Gamepad_RightThumbstick(TEXT("Gamepad_RightThumbstick"));
const FKey EKeys::Gamepad_Special_Left(TEXT("Gamepad_Special_Left"));
const FKey EKeys::Gamepad_Special_Right(TEXT("Gamepad_Special_Right"));
const FKey EKeys::Gamepad_FaceButton_Bottom(TEXT("Gamepad_FaceButton_Bottom"));
const FKey EKeys::Gamepad_FaceButton_Right(TEXT("Gamepad_FaceButton_Right"));
const FKey EKeys::Gamepad_FaceButton_Left(TEXT("Gamepad_FaceButton_Left"));
const FKey EKeys::Gamepad_FaceButton_Top(TEXT("Gamepad_FaceButton_Top"));
const FKey EKeys::Gamepad_LeftShoulder(TEXT("Gamepad_LeftShoulder"));
const FKey EKeys::Gamepad_RightShoulder(TEXT("Gamepad_RightShoulder"));
// Each trigger has two keys, this one and Gamepad_LeftTriggerAxis, and only the latter counts as a
// float axis.
const FKey EKeys::Gamepad_LeftTrigger(TEXT("Gamepad_LeftTrigger"));
const FKey EKeys::Gamepad_RightTrigger(TEXT("Gamepad_RightTrigger"));
const FKey EKeys::Gamepad_DPad_Up(TEXT("Gamepad_DPad_Up"));
const FKey EKeys::Gamepad_DPad_Down(TEXT("Gamepad_DPad_Down"));
const FKey EKeys::Gamepad_DPad_Right(TEXT("Gamepad_DPad_Right"));
const FKey EKeys::Gamepad_DPad_Left(TEXT("Gamepad_DPad_Left"));
// Keys with this prefix count as gamepad keys too. Of these eight, only the four thumbstick keys
// are float axes.
const FKey EKeys::MotionController_Left_Trigger(TEXT("MotionController_Left_Trigger"));
const FKey EKeys::MotionController_Right_Trigger(TEXT("MotionController_Right_Trigger"));
const FKey EKeys::MotionController_Left_Grip1(TEXT("MotionController_Left_Grip1"));
const FKey EKeys::MotionController_Right_Grip1(TEXT("MotionController_Right_Grip1"));
const FKey EKeys::MotionController_Left_Thumbstick_X(TEXT("MotionController_Left_Thumbstick_X"));
const FKey EKeys::MotionController_Left_Thumbstick_Y(TEXT("MotionController_Left_Thumbstick_Y"));
const FKey EKeys::MotionController_Right_Thumbstick_X(TEXT("MotionController_Right_Thumbstick_X"));
const FKey EKeys::MotionController_Right_Thumbstick_Y(TEXT("MotionController_Right_Thumbstick_Y"));
// Index 0 holds Touch1, in the order of ETouchIndex, so TouchKeys[ETouchIndex::Touch4] is index 3
// and holds "Touch4". CursorPointerIndex is 10, one past the end, and must not be used as an index
// here.
const FKey EKeys::TouchKeys[10] = {TEXT("Touch1"), TEXT("Touch2"), TEXT("Touch3"), TEXT("Touch4"), TEXT("Touch5"), TEXT("Touch6"),
	TEXT("Touch7"), TEXT("Touch8"), TEXT("Touch9"), TEXT("Touch10")};

namespace
{
// Takes pointers because an initializer_list cannot hold references and would copy each FKey put
// in it. Comparison is by value, so a key built elsewhere from the same name can match.
bool IsOneOf(const FKey& Key, std::initializer_list<const FKey*> Keys)
{
	for (const FKey* Candidate : Keys)
	{
		if (Key == *Candidate) return true;
	}
	return false;
}
}

// A new axis key must be added to this list, or it is treated as a plain key.
// Gamepad_LeftTriggerAxis gives true, Gamepad_LeftTrigger false.
bool FKey::IsFloatAxis() const
{
	return IsOneOf(*this, {&EKeys::MouseX, &EKeys::MouseY, &EKeys::MouseWheelAxis, &EKeys::Gamepad_LeftX, &EKeys::Gamepad_LeftY,
		&EKeys::Gamepad_RightX, &EKeys::Gamepad_RightY, &EKeys::Gamepad_LeftTriggerAxis, &EKeys::Gamepad_RightTriggerAxis,
		&EKeys::MotionController_Left_Thumbstick_X, &EKeys::MotionController_Left_Thumbstick_Y,
		&EKeys::MotionController_Right_Thumbstick_X, &EKeys::MotionController_Right_Thumbstick_Y});
}

// The two scroll keys count as buttons because the wheel sends them as a press and a release;
// MouseWheelAxis does not.
bool FKey::IsMouseButton() const
{
	return IsOneOf(*this, {&EKeys::LeftMouseButton, &EKeys::RightMouseButton, &EKeys::MiddleMouseButton, &EKeys::MouseScrollUp,
		&EKeys::MouseScrollDown});
}

// Goes by name prefix, so it also covers keys without a constant here. It can overlap with
// IsFloatAxis: Gamepad_LeftX is both.
bool FKey::IsGamepadKey() const
{
	return KeyName.ToString().StartsWith(TEXT("Gamepad_")) || KeyName.ToString().StartsWith(TEXT("MotionController_"));
}
