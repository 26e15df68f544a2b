#pragma once

// FWaveModInfo: reads the header of a RIFF WAVE file in memory. After a
// successful ReadWaveInfo the pointers point into the caller's bytes (which
// must outlive their use): the format fields of the "fmt " chunk and the
// "data" chunk's declared size and samples.
//
// The file is refused, with a reason in ErrorMessage, when it is not RIFF
// WAVE, when the "fmt " chunk is missing or shorter than 16 bytes, when the
// "data" chunk is missing or runs past the end of the bytes, or when a
// chunk header is cut off before both chunks were found. The RIFF size
// field is not trusted (writers often get it wrong); chunks are read up to
// the end of the bytes given. The format is not checked: the caller decides
// what it can play.

#include "CoreMinimal.h"

struct FWaveModInfo
{
	const uint32* pMasterSize = nullptr;
	const uint16* pFormatTag = nullptr;
	const uint16* pChannels = nullptr;
	const uint32* pSamplesPerSec = nullptr;
	const uint32* pAvgBytesPerSec = nullptr;
	const uint16* pBlockAlign = nullptr;
	const uint16* pBitsPerSample = nullptr;
	// The "data" chunk's size field.
	const uint32* pWaveDataSize = nullptr;
	// The samples (null with header data only).
	const uint8* SampleDataStart = nullptr;
	const uint8* SampleDataEnd = nullptr;
	uint32 SampleDataSize = 0;

	// With InHeaderDataOnly the "data" chunk may extend past the bytes given
	// (a header read ahead of the samples); the sample pointers then stay null.
	// OutFormatHeader receives the start of the "fmt " chunk's data.
	bool ReadWaveInfo(const uint8* WaveData, int32 WaveDataSize, FString* ErrorMessage = nullptr, bool InHeaderDataOnly = false,
		const void** OutFormatHeader = nullptr);
};
