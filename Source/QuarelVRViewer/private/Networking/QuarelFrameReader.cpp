/*
 * Assembles frames from a byte stream that may be split anywhere. Consume first fills the 4-byte
 * header, then copies the body up to the frame's end and leaves later bytes to the caller. After a
 * Frame status the caller must call TakeFrame, since until then Consume takes nothing more and
 * reports the same frame again.
 */
#include "Networking/QuarelFrameReader.h"

#include "Networking/QuarelNetworkMessage.h"

#include <cstring>

namespace
{
constexpr int32 InitialCapacity = 16384;
}

FQuarelFrameReader::EStatus FQuarelFrameReader::Consume(const uint8* Data, int32 Count, int32& Consumed)
{
	Consumed = 0;
	if (bBroken) return EStatus::BadLength;
	while (HeaderBytes < 4 && Consumed < Count) Header[HeaderBytes++] = Data[Consumed++];
	if (HeaderBytes < 4) return EStatus::NeedMore;
	// Zero means the length is not decoded yet; a decoded size is at least 4, even for an empty
	// body.
	if (FrameSize == 0)
	{
		const int32 Length = int32(uint32(Header[0]) | uint32(Header[1]) << 8 | uint32(Header[2]) << 16 | uint32(Header[3]) << 24);
		if (Length < 0 || Length > MaxFrameLength)
		{
			bBroken = true;
			return EStatus::BadLength;
		}
		FrameSize = Length + 4;
		// The length is the peer's word: memory follows the bytes that came,
		// beyond what one receive brings at most.
		Frame.Reset(FrameSize < InitialCapacity ? FrameSize : InitialCapacity);
		Frame.SetNumUninitialized(4, false);
		std::memcpy(Frame.GetData(), Header, 4);
		FrameBytes = 4;
	}
	const int32 Wanted = FrameSize - FrameBytes;
	const int32 Taken = Count - Consumed < Wanted ? Count - Consumed : Wanted;
	if (Taken > 0)
	{
		Frame.SetNumUninitialized(FrameBytes + Taken, false);
		std::memcpy(Frame.GetData() + FrameBytes, Data + Consumed, static_cast<size_t>(Taken));
	}
	FrameBytes += Taken;
	Consumed += Taken;
	return FrameBytes == FrameSize ? EStatus::Frame : EStatus::NeedMore;
}

TArray<uint8> FQuarelFrameReader::TakeFrame()
{
	TArray<uint8> Whole;
	// An unfinished frame is not handed out: the result is then empty and the bytes are dropped.
	if (FrameSize > 0 && FrameBytes == FrameSize) Whole = std::move(Frame);
	Frame = TArray<uint8>();
	HeaderBytes = 0;
	FrameSize = 0;
	FrameBytes = 0;
	return Whole;
}

void FQuarelFrameReader::Reset()
{
	TakeFrame();
	bBroken = false;
}
