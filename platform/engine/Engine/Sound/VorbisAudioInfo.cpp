/*
 * Decodes Ogg Vorbis from memory by giving libvorbisfile read, seek and tell callbacks over an
 * owned copy of the bytes. ReadCompressedInfo opens the stream, works out its PCM size and keeps
 * the state only when all checks pass. ExpandFile rewinds that state and decodes into the caller's
 * buffer, so it needs a successful ReadCompressedInfo first and a buffer of the size reported
 * there.
 */
#include "Sound/VorbisAudioInfo.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

struct FVorbisAudioInfo::FState
{
	std::vector<uint8> Bytes;
	size_t Position = 0;
	OggVorbis_File File;
	bool bOpen = false;

	~FState()
	{
		// bOpen stays false after a failed open, so ov_clear runs only on a file the library did
		// open.
		if (bOpen) ov_clear(&File);
	}

	static size_t Read(void* Destination, size_t Size, size_t Count, void* Source)
	{
		FState& Self = *static_cast<FState*>(Source);
		if (Size == 0) return 0;
		const size_t Left = Self.Bytes.size() - Self.Position;
		// Only whole items are handed out, as fread does: with Size 4 and 10 bytes left, at most 2
		// items are copied and Position moves by 8.
		const size_t Items = std::min(Count, Left / Size);
		std::memcpy(Destination, Self.Bytes.data() + Self.Position, Items * Size);
		Self.Position += Items * Size;
		return Items;
	}
	static int Seek(void* Source, ogg_int64_t Offset, int Whence)
	{
		FState& Self = *static_cast<FState*>(Source);
		ogg_int64_t Base = 0;
		if (Whence == SEEK_CUR)
			Base = static_cast<ogg_int64_t>(Self.Position);
		else if (Whence == SEEK_END)
			Base = static_cast<ogg_int64_t>(Self.Bytes.size());
		else if (Whence != SEEK_SET)
			return -1;
		const ogg_int64_t Target = Base + Offset;
		// The end itself is a valid target: vorbisfile seeks there and then calls Tell to learn
		// the length.
		if (Target < 0 || Target > static_cast<ogg_int64_t>(Self.Bytes.size())) return -1;
		Self.Position = static_cast<size_t>(Target);
		return 0;
	}
	static long Tell(void* Source) { return static_cast<long>(static_cast<FState*>(Source)->Position); }
};

FVorbisAudioInfo::FVorbisAudioInfo() = default;
FVorbisAudioInfo::~FVorbisAudioInfo() = default;

bool FVorbisAudioInfo::ReadCompressedInfo(const uint8* InSrcBufferData, uint32 InSrcBufferDataSize, FSoundQualityInfo* QualityInfo)
{
	State.reset();
	if (!InSrcBufferData || InSrcBufferDataSize == 0) return false;
	auto NewState = std::make_unique<FState>();
	NewState->Bytes.assign(InSrcBufferData, InSrcBufferData + InSrcBufferDataSize);
	// There is no close callback because FState owns the bytes. The library keeps the FState
	// pointer as its data source, so the state lives on the heap and only its unique_ptr moves.
	const ov_callbacks Callbacks{&FState::Read, &FState::Seek, nullptr, &FState::Tell};
	if (ov_open_callbacks(NewState.get(), &NewState->File, nullptr, 0, Callbacks) != 0) return false;
	NewState->bOpen = true;

	const vorbis_info* Info = ov_info(&NewState->File, -1);
	const ogg_int64_t Frames = ov_pcm_total(&NewState->File, -1);
	if (!Info || Info->channels <= 0 || Info->rate <= 0 || Frames < 0) return false;
	// 48000 stereo frames take 48000 * 2 * 2 = 192000 bytes. The product is 64-bit so that a size
	// beyond uint32 is refused below instead of wrapping.
	const uint64 Bytes = static_cast<uint64>(Frames) * static_cast<uint64>(Info->channels) * sizeof(int16);
	if (Bytes > std::numeric_limits<uint32>::max()) return false;

	if (QualityInfo)
	{
		QualityInfo->NumChannels = static_cast<uint32>(Info->channels);
		QualityInfo->SampleRate = static_cast<uint32>(Info->rate);
		QualityInfo->SampleDataSize = static_cast<uint32>(Bytes);
		QualityInfo->Duration = static_cast<float>(ov_time_total(&NewState->File, -1));
	}
	State = std::move(NewState);
	return true;
}

bool FVorbisAudioInfo::ExpandFile(uint8* DstBuffer, FSoundQualityInfo* QualityInfo)
{
	if (!DstBuffer || !QualityInfo) return false;
	const uint32 Size = QualityInfo->SampleDataSize;
	std::memset(DstBuffer, 0, Size);
	if (!State || ov_pcm_seek(&State->File, 0) != 0) return false;
	uint32 Written = 0;
	int32 HolesInARow = 0;
	while (Written < Size)
	{
		int Section = 0;
		const uint32 Want = std::min<uint32>(Size - Written, 1u << 16);
		const long Got = ov_read(&State->File, reinterpret_cast<char*>(DstBuffer + Written), static_cast<int>(Want),
			/*bigendianp*/ 0, /*word*/ 2, /*sgned*/ 1, &Section);
		// A hole (lost data) is skipped; a stream that is nothing but holes is broken.
		if (Got == OV_HOLE && ++HolesInARow < 64) continue;
		// OV_HOLE is negative, so the 64th hole in a row, which no longer continues above, ends
		// here as an error.
		if (Got < 0) return false;
		HolesInARow = 0;
		if (Got == 0) break;
		Written += static_cast<uint32>(Got);
	}
	return true;
}
