#pragma once

// Cuts the live-link byte stream into whole frames (L, then L bytes). Bytes
// of a frame that arrive over several receives are kept until the frame is
// whole, in memory that grows with them (a length alone reserves nothing);
// Reset drops them (a new connection). A length below 0 or above
// MaxFrameLength cannot be trusted and the stream cannot be resynchronised
// after it: the reader reports it before allocating anything.

#include "CoreMinimal.h"

class FQuarelFrameReader
{
public:
	// 16 MiB: room for 100,000 transform records.
	static constexpr int32 MaxFrameLength = 16 * 1024 * 1024;

	enum class EStatus
	{
		NeedMore,
		Frame,
		BadLength
	};

	// Takes bytes from Data up to the end of the next frame. Frame: the frame
	// is whole (TakeFrame); NeedMore: all Count bytes are taken; BadLength:
	// the stream is unusable until Reset. Consumed tells how many bytes were taken.
	EStatus Consume(const uint8* Data, int32 Count, int32& Consumed);
	// The whole frame, length field included; the reader starts the next.
	TArray<uint8> TakeFrame();
	// Some bytes of an unfinished frame are held.
	bool HasPartialFrame() const { return HeaderBytes > 0; }
	// Bytes of memory that the unfinished frame holds.
	int64 GetHeldCapacity() const { return static_cast<int64>(Frame.Max()) * sizeof(uint8); }
	void Reset();

private:
	uint8 Header[4] = {};
	int32 HeaderBytes = 0;
	int32 FrameSize = 0; // L + 4 once the length is known
	TArray<uint8> Frame;
	int32 FrameBytes = 0;
	bool bBroken = false;
};
