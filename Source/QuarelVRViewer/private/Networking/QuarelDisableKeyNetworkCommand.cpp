/*
 * Turns a frame of key codes into a command that removes the matching gamepad bindings. The
 * factory translates the codes while parsing, so the command holds engine keys and Execute only
 * passes them to the local controller. If that controller is missing or of another class, nothing
 * is removed.
 */
#include "Networking/QuarelDisableKeyNetworkCommand.h"

#include "Networking/QuarelNetworkActor.h"
#include "Networking/QuarelNetworkMessage.h"
#include "QuarelController.h"

using namespace QuarelNetworkMessage;

void FQuarelDisableKeyNetworkCommand::Execute(AQuarelNetworkActor* Actor)
{
	auto* Controller = Actor ? Cast<AQuarelController>(Actor->GetLocalController()) : nullptr;
	if (!Controller) return;
	for (const FKey& Key : Keys) Controller->RemoveKeyMapping(Key);
}

IQuarelNetworkCommand* FQuarelNetCmdDisableKeyFactory::CreateCommand(TArray<uint8>& Message)
{
	if (!HoldsFrame(Message, 0)) return nullptr;
	// The length does not count its own 4 bytes. A length of 12 gives a frame end of 16, so codes
	// are read at 8 and 12; one to three bytes left over are ignored. The 64-bit sums cannot
	// overflow.
	const int64 FrameEnd = int64(GetLength(Message)) + 4;
	TArray<FKey> Keys;
	for (int64 At = HeaderSize; At + 4 <= FrameEnd; At += 4)
	{
		const FKey Key = MapQuarelXBoxKeys(ReadInt32(Message, static_cast<int32>(At)));
		// Duplicates are kept, and a frame without a known code still gives a command, with an
		// empty key list.
		if (Key != EKeys::Invalid) Keys.Add(Key);
	}
	return new FQuarelDisableKeyNetworkCommand(std::move(Keys));
}

// Several codes can share one key: 0x34 and 0x36 both give Gamepad_RightX, so either one disables
// the whole axis.
FKey FQuarelNetCmdDisableKeyFactory::MapQuarelXBoxKeys(int32 Code)
{
	switch (Code)
	{
	case 0x20:
		return EKeys::Gamepad_LeftTrigger;
	case 0x32:
		return EKeys::Gamepad_RightY;
	case 0x34:
		return EKeys::Gamepad_RightX;
	case 0x36:
		return EKeys::Gamepad_RightX;
	case 0x37:
		return EKeys::Gamepad_LeftThumbstick;
	case 0x38:
		return EKeys::Gamepad_RightY;
	case 0x39:
		return EKeys::Gamepad_RightThumbstick;
	case 0x41:
		return EKeys::Gamepad_FaceButton_Bottom;
	case 0x42:
		return EKeys::Gamepad_FaceButton_Right;
	case 0x46:
		return EKeys::Gamepad_DPad_Left;
	case 0x47:
		return EKeys::Gamepad_DPad_Down;
	case 0x48:
		return EKeys::Gamepad_DPad_Right;
	case 0x54:
		return EKeys::Gamepad_DPad_Up;
	case 0x58:
		return EKeys::Gamepad_FaceButton_Left;
	case 0x5A:
		return EKeys::Gamepad_FaceButton_Top;
	case 0x01000012:
		return EKeys::Gamepad_LeftX;
	case 0x01000013:
		return EKeys::Gamepad_LeftY;
	case 0x01000014:
		return EKeys::Gamepad_LeftX;
	case 0x01000015:
		return EKeys::Gamepad_LeftY;
	case 0x01000020:
		return EKeys::Gamepad_LeftShoulder;
	case 0x01000021:
		return EKeys::Gamepad_RightTrigger;
	case 0x01000023:
		return EKeys::Gamepad_RightShoulder;
	default:
		return EKeys::Invalid;
	}
}
