/*
 * Builds sound files as byte arrays and saves such arrays to disk for tests. The WAVE header is
 * written field by field, low byte first, whatever the machine's own byte order, while Ogg Vorbis
 * data comes ready from an encoder and is copied into an engine array. Saved files last only until
 * the process ends normally, when their folder is removed.
 */
#include "SoundFiles.h"

#include "OggVorbisTestFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
void Put16(TArray<uint8>& Out, uint32 Value)
{
	Out.Add(uint8(Value));
	Out.Add(uint8(Value >> 8));
}

void Put32(TArray<uint8>& Out, uint32 Value)
{
	Put16(Out, Value & 0xffff);
	Put16(Out, Value >> 16);
}

// Copies exactly four characters without the terminator, hence the trailing space in "fmt ".
void PutTag(TArray<uint8>& Out, const char* Tag)
{
	for (int32 Index = 0; Index < 4; ++Index) Out.Add(uint8(Tag[Index]));
}
}

TArray<uint8> SoundFiles::MakeWave(uint16 Channels, uint16 BitsPerSample, uint32 SamplesPerSecond, uint32 DataBytes)
{
	TArray<uint8> Wave;
	PutTag(Wave, "RIFF");
	// The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
	// data chunk's header make 36.
	Put32(Wave, 36 + DataBytes);
	PutTag(Wave, "WAVE");
	PutTag(Wave, "fmt ");
	Put32(Wave, 16);
	Put16(Wave, 1);
	Put16(Wave, Channels);
	Put32(Wave, SamplesPerSecond);
	// Bytes in one sample of all channels: 2 channels of 16 bits give 4.
	const uint32 BlockAlign = Channels * BitsPerSample / 8;
	Put32(Wave, SamplesPerSecond * BlockAlign);
	Put16(Wave, BlockAlign);
	Put16(Wave, BitsPerSample);
	PutTag(Wave, "data");
	Put32(Wave, DataBytes);
	for (uint32 Index = 0; Index < DataBytes; ++Index) Wave.Add(uint8(Index * 7));
	return Wave;
}

TArray<uint8> SoundFiles::MakeOggVorbis(int32 Channels, int32 SampleRate, int32 Frames)
{
	const std::vector<uint8_t> Encoded = StandInTesting::EncodeOggVorbis(Channels, SampleRate, Frames);
	TArray<uint8> Out;
	Out.Append(Encoded.data(), int32(Encoded.size()));
	return Out;
}

FString SoundFiles::Write(const FString& Name, const TArray<uint8>& Bytes)
{
	struct FFolder
	{
		std::filesystem::path Path = std::filesystem::temp_directory_path() / ("quarel_sound_files_" + std::to_string(::getpid()));
		~FFolder()
		{
			std::error_code Ignored;
			std::filesystem::remove_all(Path, Ignored);
		}
	};
	static const FFolder Folder;
	// An absolute Name would replace the folder in this join, and the file would then escape the
	// clean-up.
	const std::filesystem::path Path = Folder.Path / std::filesystem::path(TCHAR_TO_UTF8(*Name));
	std::filesystem::create_directories(Path.parent_path());
	// The temporary stream closes at the end of this statement, so the data is flushed before the
	// path is returned.
	std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	return FString(Path.string().c_str());
}
