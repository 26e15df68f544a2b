/*
 * Decodes integers, floating-point numbers and GUID text from a frame's bytes. The readers do no
 * range check of their own, so callers first establish the size, for instance with HoldsFrame.
 */
#include "Networking/QuarelNetworkMessage.h"

#include <cstring>

namespace QuarelNetworkMessage
{
namespace
{
uint64 ReadLittleEndian(const TArray<uint8>& Message, int32 Offset, int32 Width)
{
	uint64 Value = 0;
	// The highest byte goes in first: 2C 01 00 00 in hex gives 0x012C, which is 300.
	for (int32 Byte = Width - 1; Byte >= 0; --Byte) Value = Value << 8 | Message[Offset + Byte];
	return Value;
}
}

int32 ReadInt32(const TArray<uint8>& Message, int32 Offset)
{
	return static_cast<int32>(static_cast<uint32>(ReadLittleEndian(Message, Offset, 4)));
}

float ReadFloat(const TArray<uint8>& Message, int32 Offset)
{
	const uint32 Bits = static_cast<uint32>(ReadLittleEndian(Message, Offset, 4));
	float Value;
	// Copying the bits keeps the exact float; a cast would convert the integer's value.
	std::memcpy(&Value, &Bits, sizeof(Value));
	return Value;
}

double ReadDouble(const TArray<uint8>& Message, int32 Offset)
{
	const uint64 Bits = ReadLittleEndian(Message, Offset, 8);
	double Value;
	std::memcpy(&Value, &Bits, sizeof(Value));
	return Value;
}

bool HoldsFrame(const TArray<uint8>& Message, int32 MinLength)
{
	if (Message.Num() < 4) return false;
	const int32 Length = GetLength(Message);
	// The sum is taken in 64 bits because a length near 2147483647 plus 4 would overflow an int32.
	return Length >= MinLength && Length >= 0 && static_cast<int64>(Message.Num()) >= int64(Length) + 4;
}

FString FromQuarelGuid(const TArray<uint8>& Message, int32 Offset)
{
	FString Guid;
	for (int32 Index = Offset; Index < Offset + GuidSize; ++Index)
	{
		if (Message[Index] != 0) Guid.AppendChar(static_cast<TCHAR>(Message[Index]));
	}
	return Guid.ToLower();
}
}
