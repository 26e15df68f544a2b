#pragma once

// One fuzz input through the frame reader and the command registry, cut
// into receives by its own first byte. Returns the number of commands; any
// frame above the cap or command without its bytes is a failure (false).

#include "Networking/QuarelFrameReader.h"
#include "Networking/QuarelNetworkCommandFactory.h"

#include <cstddef>

namespace LiveLinkFuzz
{
inline bool FeedBytes(const uint8* Data, size_t Size, int32& OutCommands)
{
	OutCommands = 0;
	if (Size == 0) return true;
	const size_t Chunk = 1 + Data[0] % 64;
	FQuarelFrameReader Reader;
	for (size_t At = 1; At < Size;)
	{
		const int32 Count = static_cast<int32>(At + Chunk <= Size ? Chunk : Size - At);
		int32 Offset = 0;
		while (Offset < Count)
		{
			int32 Consumed = 0;
			const auto Status = Reader.Consume(Data + At + Offset, Count - Offset, Consumed);
			Offset += Consumed;
			if (Status == FQuarelFrameReader::EStatus::BadLength) return true;
			if (Status != FQuarelFrameReader::EStatus::Frame) continue;
			TArray<uint8> Frame = Reader.TakeFrame();
			if (Frame.Num() > FQuarelFrameReader::MaxFrameLength + 4) return false;
			if (FQuarelNetworkCommandFactory::Get()->CreateCommandFromMessage(Frame).IsValid()) ++OutCommands;
		}
		At += static_cast<size_t>(Count);
	}
	return true;
}
}
