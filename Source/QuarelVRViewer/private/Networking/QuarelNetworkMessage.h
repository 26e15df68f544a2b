#pragma once

// Reading a live-link message: the whole frame, L at offset 0, the command
// id at 4, the payload from 8. Values travel little-endian.

#include "CoreMinimal.h"

namespace QuarelNetworkMessage
{
constexpr int32 HeaderSize = 8;
constexpr int32 GuidSize = 36;

int32 ReadInt32(const TArray<uint8>& Message, int32 Offset);
float ReadFloat(const TArray<uint8>& Message, int32 Offset);
double ReadDouble(const TArray<uint8>& Message, int32 Offset);
// L, the number of bytes after the length field.
inline int32 GetLength(const TArray<uint8>& Message)
{
	return ReadInt32(Message, 0);
}
// The message holds the whole frame it announces and L is at least MinLength.
bool HoldsFrame(const TArray<uint8>& Message, int32 MinLength);
// The 36 bytes at Offset without their NUL bytes, lower-cased.
FString FromQuarelGuid(const TArray<uint8>& Message, int32 Offset);
}
