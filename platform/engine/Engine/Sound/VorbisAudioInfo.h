#pragma once

// FVorbisAudioInfo: decodes an Ogg Vorbis file held in memory (through
// libvorbisfile). ReadCompressedInfo keeps its own copy of the bytes and
// reads the stream's format; ExpandFile then decodes the whole stream into
// 16-bit little-endian PCM.

#include "Sound/SoundQualityInfo.h"

#include <memory>

class FVorbisAudioInfo
{
public:
	FVorbisAudioInfo();
	~FVorbisAudioInfo();
	FVorbisAudioInfo(const FVorbisAudioInfo&) = delete;
	FVorbisAudioInfo& operator=(const FVorbisAudioInfo&) = delete;

	// False when the bytes are no seekable Ogg Vorbis stream with at least
	// one channel, or its PCM would not fit the 32-bit size of the record.
	bool ReadCompressedInfo(const uint8* InSrcBufferData, uint32 InSrcBufferDataSize, FSoundQualityInfo* QualityInfo);
	// Decodes from the start into DstBuffer, which holds QualityInfo's
	// SampleDataSize bytes; never writes more. Bytes the stream does not
	// fill (a short or damaged stream) are zero. False when nothing was read
	// before or decoding stopped on an error.
	bool ExpandFile(uint8* DstBuffer, FSoundQualityInfo* QualityInfo);

private:
	struct FState;
	std::unique_ptr<FState> State;
};
