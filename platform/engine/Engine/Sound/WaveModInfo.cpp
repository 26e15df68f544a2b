/*
 * Walks the chunks of a RIFF WAVE in memory until both "fmt " and "data" are found, in either
 * order, then points the record's fields into those bytes. The record is reset first and filled
 * only after both chunks are accepted, so a failed read leaves it at its defaults.
 */
#include "Sound/WaveModInfo.h"

#include <cstring>

namespace
{
bool HasId(const uint8* At, const char* Id)
{
	return std::memcmp(At, Id, 4) == 0;
}

uint32 ReadU32(const uint8* At)
{
	// Built byte by byte as little-endian, so alignment and host byte order do not matter: 10 00
	// 00 00 in hex gives 16.
	return uint32(At[0]) | (uint32(At[1]) << 8) | (uint32(At[2]) << 16) | (uint32(At[3]) << 24);
}

bool Fail(FString* ErrorMessage, const TCHAR* Reason)
{
	if (ErrorMessage) *ErrorMessage = Reason;
	return false;
}
}

bool FWaveModInfo::ReadWaveInfo(const uint8* WaveData, int32 WaveDataSize, FString* ErrorMessage, bool InHeaderDataOnly, const void** OutFormatHeader)
{
	*this = FWaveModInfo();
	if (!WaveData || WaveDataSize < 12 || !HasId(WaveData, "RIFF") || !HasId(WaveData + 8, "WAVE"))
	{
		return Fail(ErrorMessage, TEXT("not a RIFF WAVE file"));
	}
	const uint8* const End = WaveData + WaveDataSize;
	const uint8* FormatChunk = nullptr;
	const uint8* DataChunk = nullptr;
	const uint8* At = WaveData + 12;
	while (!(FormatChunk && DataChunk) && End - At >= 8)
	{
		const uint32 ChunkSize = ReadU32(At + 4);
		const uint8* const ChunkData = At + 8;
		// The declared size is compared with the bytes left rather than added to the pointer,
		// since a large value could carry the pointer past the buffer.
		const bool bFitsInBytes = ChunkSize <= static_cast<uint64>(End - ChunkData);
		if (HasId(At, "fmt "))
		{
			if (ChunkSize < 16 || !bFitsInBytes) return Fail(ErrorMessage, TEXT("the fmt chunk is shorter than 16 bytes or cut off"));
			FormatChunk = At;
		}
		else if (HasId(At, "data"))
		{
			if (!bFitsInBytes && !InHeaderDataOnly) return Fail(ErrorMessage, TEXT("the data chunk runs past the end of the file"));
			DataChunk = At;
		}
		// Nothing can follow a chunk that is cut off. A "data" chunk gets this far only with
		// InHeaderDataOnly.
		if (!bFitsInBytes) break;
		// Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
		const uint64 Step = 8ull + ChunkSize + (ChunkSize & 1u);
		// A last odd chunk may lack its pad byte: size 5 with 13 bytes left gives a Step of 14,
		// and the walk ends with the chunk already recorded.
		if (Step > static_cast<uint64>(End - At)) break;
		At += Step;
	}
	if (!FormatChunk) return Fail(ErrorMessage, TEXT("the fmt chunk is missing"));
	if (!DataChunk) return Fail(ErrorMessage, TEXT("the data chunk is missing"));

	const uint8* const Format = FormatChunk + 8;
	pMasterSize = reinterpret_cast<const uint32*>(WaveData + 4);
	pFormatTag = reinterpret_cast<const uint16*>(Format);
	pChannels = reinterpret_cast<const uint16*>(Format + 2);
	pSamplesPerSec = reinterpret_cast<const uint32*>(Format + 4);
	pAvgBytesPerSec = reinterpret_cast<const uint32*>(Format + 8);
	pBlockAlign = reinterpret_cast<const uint16*>(Format + 12);
	pBitsPerSample = reinterpret_cast<const uint16*>(Format + 14);
	pWaveDataSize = reinterpret_cast<const uint32*>(DataChunk + 4);
	SampleDataSize = ReadU32(DataChunk + 4);
	// This fails only with InHeaderDataOnly; SampleDataSize then still holds the declared size.
	if (SampleDataSize <= static_cast<uint64>(End - (DataChunk + 8)))
	{
		SampleDataStart = DataChunk + 8;
		SampleDataEnd = SampleDataStart + SampleDataSize;
	}
	if (OutFormatHeader) *OutFormatHeader = Format;
	return true;
}
