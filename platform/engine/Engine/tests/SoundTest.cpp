/*
 * Tests reading WAVE headers, decoding Ogg Vorbis and the sample data held by sound waves. The
 * helpers build RIFF files byte by byte in memory, with declared sizes that can differ from the
 * real ones, so one set of functions makes both good and broken files. The Vorbis tests read the
 * stream info first, size the output buffer from it and then expand, while the last tests work on
 * USoundWave objects.
 */
#include "ContentAssetFixture.h"
#include "OggVorbisTestFile.h"

#include "Sound/SoundWave.h"
#include "Sound/VorbisAudioInfo.h"
#include "Sound/WaveModInfo.h"
#include "UObject/Casts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using FBytes = std::vector<uint8>;

void PutU16(FBytes& Out, uint32 Value)
{
	Out.push_back(uint8(Value));
	Out.push_back(uint8(Value >> 8));
}

void PutU32(FBytes& Out, uint32 Value)
{
	PutU16(Out, Value & 0xffff);
	PutU16(Out, Value >> 16);
}

void PutChunk(FBytes& Out, const char* Id, uint32 DeclaredSize, const FBytes& Data)
{
	// Id must have at least four characters. DeclaredSize is written as given and may differ from
	// the data, while the padding to an even length follows the real data and is not counted in
	// the size.
	Out.insert(Out.end(), Id, Id + 4);
	PutU32(Out, DeclaredSize);
	Out.insert(Out.end(), Data.begin(), Data.end());
	if (Data.size() % 2 == 1) Out.push_back(0);
}

FBytes FormatChunkData(uint16 Channels, uint32 Rate, uint16 Bits, uint32 Size = 16)
{
	FBytes Data;
	PutU16(Data, 1);
	PutU16(Data, Channels);
	PutU32(Data, Rate);
	// Bytes per second, then bytes per sample frame: 44100 Hz, 2 channels and 16 bits give 176400
	// and 4.
	PutU32(Data, Rate * Channels * Bits / 8);
	PutU16(Data, Channels * Bits / 8);
	PutU16(Data, Bits);
	Data.resize(Size, 0);
	return Data;
}

// A RIFF WAVE file of the given chunks (the RIFF size field as declared, or right).
FBytes Riff(const FBytes& Chunks, int64 DeclaredRiffSize = -1)
{
	FBytes Out = {'R', 'I', 'F', 'F'};
	// The right size counts the four letters WAVE and the chunks, but not the eight bytes of the
	// RIFF id and this field.
	PutU32(Out, DeclaredRiffSize >= 0 ? uint32(DeclaredRiffSize) : uint32(4 + Chunks.size()));
	Out.insert(Out.end(), {'W', 'A', 'V', 'E'});
	Out.insert(Out.end(), Chunks.begin(), Chunks.end());
	return Out;
}

FBytes PcmWave(uint16 Channels, uint32 Rate, uint16 Bits, uint32 DataBytes)
{
	FBytes Chunks;
	PutChunk(Chunks, "fmt ", 16, FormatChunkData(Channels, Rate, Bits));
	FBytes Samples(DataBytes);
	for (uint32 I = 0; I < DataBytes; ++I) Samples[I] = uint8(I * 7);
	PutChunk(Chunks, "data", DataBytes, Samples);
	return Riff(Chunks);
}

// Seconds of a 440 Hz tone.
FBytes EncodeOggVorbis(int Channels, long Rate, float Seconds)
{
	return StandInTesting::EncodeOggVorbis(Channels, Rate, long(Rate * Seconds));
}
}

TEST(SoundTest, ReadWaveInfoFindsTheFormatAndTheSamples)
{
	const FBytes File = PcmWave(2, 44100, 16, 176400);
	FWaveModInfo Info;
	ASSERT_TRUE(Info.ReadWaveInfo(File.data(), int32(File.size())));
	EXPECT_EQ(*Info.pFormatTag, 1);
	EXPECT_EQ(*Info.pChannels, 2);
	EXPECT_EQ(*Info.pSamplesPerSec, 44100u);
	EXPECT_EQ(*Info.pBitsPerSample, 16);
	EXPECT_EQ(*Info.pBlockAlign, 4);
	EXPECT_EQ(*Info.pWaveDataSize, 176400u);
	EXPECT_EQ(Info.SampleDataSize, 176400u);
	// The samples start at 12 bytes of RIFF header + 8 + 16 for the fmt chunk + 8 for the data
	// chunk's header = 44. The pointer leads into File itself, so the file's bytes have to outlive
	// Info.
	EXPECT_EQ(Info.SampleDataStart, File.data() + 44);
	EXPECT_EQ(Info.SampleDataEnd, File.data() + File.size());
	EXPECT_EQ(Info.SampleDataStart[3], uint8(21));
}

TEST(SoundTest, ReadWaveInfoSkipsOtherChunksAndDistrustsTheRiffSize)
{
	FBytes Chunks;
	// Three bytes of data get a padding byte, so the fmt chunk is found only if the reader steps
	// over 4 bytes and not 3.
	PutChunk(Chunks, "LIST", 3, {'a', 'b', 'c'});
	PutChunk(Chunks, "fmt ", 18, FormatChunkData(1, 8000, 8, 18));
	PutChunk(Chunks, "data", 5, {1, 2, 3, 4, 5});
	for (const int64 RiffSize : {int64(-1), int64(0), int64(1000000)})
	{
		const FBytes File = Riff(Chunks, RiffSize);
		FWaveModInfo Info;
		ASSERT_TRUE(Info.ReadWaveInfo(File.data(), int32(File.size())));
		EXPECT_EQ(*Info.pChannels, 1);
		EXPECT_EQ(*Info.pSamplesPerSec, 8000u);
		EXPECT_EQ(Info.SampleDataSize, 5u);
		EXPECT_EQ(Info.SampleDataStart[4], 5);
	}
}

TEST(SoundTest, ReadWaveInfoRefusesBrokenFiles)
{
	const FBytes Good = PcmWave(1, 22050, 16, 100);
	FBytes ShortFormat, NoData, DataPastEnd, NoFormat;
	PutChunk(ShortFormat, "fmt ", 14, FBytes(14, 0));
	PutChunk(ShortFormat, "data", 2, {0, 0});
	PutChunk(NoData, "fmt ", 16, FormatChunkData(1, 22050, 16));
	PutChunk(DataPastEnd, "fmt ", 16, FormatChunkData(1, 22050, 16));
	PutChunk(DataPastEnd, "data", 1000, FBytes(10, 0));
	PutChunk(NoFormat, "data", 2, {0, 0});
	FBytes NotWave = Good;
	std::memcpy(NotWave.data() + 8, "AVI ", 4);

	const struct
	{
		const char* Name;
		FBytes File;
	} Cases[] = {
		{"cut header", FBytes(Good.begin(), Good.begin() + 10)},
		{"cut inside the fmt chunk", FBytes(Good.begin(), Good.begin() + 30)},
		{"not WAVE", NotWave},
		{"fmt shorter than 16 bytes", Riff(ShortFormat)},
		{"no data chunk", Riff(NoData)},
		{"data past the end", Riff(DataPastEnd)},
		{"no fmt chunk", Riff(NoFormat)},
	};
	for (const auto& Case : Cases)
	{
		FWaveModInfo Info;
		FString Error;
		EXPECT_FALSE(Info.ReadWaveInfo(Case.File.data(), int32(Case.File.size()), &Error)) << Case.Name;
		EXPECT_FALSE(Error.IsEmpty()) << Case.Name;
		EXPECT_EQ(Info.pChannels, nullptr) << Case.Name;
	}
	FWaveModInfo Info;
	EXPECT_FALSE(Info.ReadWaveInfo(nullptr, 0));

	// A header read ahead of its samples: the sizes without sample pointers.
	const FBytes Header = Riff(DataPastEnd);
	// The same bytes are refused in the loop above, as 1000 bytes are declared and 10 are there.
	// Reading only the header accepts them and reports the declared size.
	ASSERT_TRUE(Info.ReadWaveInfo(Header.data(), int32(Header.size()), nullptr, /*InHeaderDataOnly*/ true));
	EXPECT_EQ(Info.SampleDataSize, 1000u);
	EXPECT_EQ(Info.SampleDataStart, nullptr);
}

TEST(SoundTest, OggVorbisDecodesToSixteenBitPcm)
{
	const FBytes File = EncodeOggVorbis(2, 22050, 0.5f);
	ASSERT_GT(File.size(), 100u);
	FVorbisAudioInfo Decoder;
	FSoundQualityInfo Quality;
	ASSERT_TRUE(Decoder.ReadCompressedInfo(File.data(), uint32(File.size()), &Quality));
	EXPECT_EQ(Quality.NumChannels, 2u);
	EXPECT_EQ(Quality.SampleRate, 22050u);
	EXPECT_NEAR(Quality.Duration, 0.5f, 0.01f);
	EXPECT_EQ(Quality.SampleDataSize % 4, 0u);
	// Half a second is 11025 frames of 4 bytes, 44100 bytes in all; the decoder may be off by 64
	// frames, or 256 bytes.
	EXPECT_NEAR(double(Quality.SampleDataSize), 0.5 * 22050 * 4, 4 * 64.0);

	// Guard bytes after the buffer must stay untouched.
	std::vector<uint8> Pcm(Quality.SampleDataSize + 16, 0xAB);
	ASSERT_TRUE(Decoder.ExpandFile(Pcm.data(), &Quality));
	for (size_t I = Quality.SampleDataSize; I < Pcm.size(); ++I) EXPECT_EQ(Pcm[I], 0xAB);
	int32 Peak = 0;
	// Joins two bytes, low one first, and goes through int16 to get the sign back. Widening to
	// int32 before abs keeps -32768 from overflowing. The limits below rule out silence as well as
	// a tone at full scale.
	for (uint32 I = 0; I + 1 < Quality.SampleDataSize; I += 2) Peak = std::max(Peak, std::abs(int32(int16(Pcm[I] | (Pcm[I + 1] << 8)))));
	EXPECT_GT(Peak, 8000);
	EXPECT_LT(Peak, 24000);
}

TEST(SoundTest, OggVorbisRefusesWhatIsNoStream)
{
	const FBytes File = EncodeOggVorbis(1, 8000, 0.25f);
	const FBytes Wave = PcmWave(1, 8000, 16, 64);
	const FBytes Cases[] = {FBytes(), FBytes(File.begin(), File.begin() + 40), Wave, FBytes(4096, 0x5A)};
	for (const FBytes& Bytes : Cases)
	{
		FVorbisAudioInfo Decoder;
		FSoundQualityInfo Quality;
		EXPECT_FALSE(Decoder.ReadCompressedInfo(Bytes.data(), uint32(Bytes.size()), &Quality));
		uint8 Out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
		// The failed read gives no usable size, so the buffer's size is set by hand. ExpandFile
		// must then fail and still clear the buffer, which was filled with ones to make that
		// visible.
		Quality.SampleDataSize = sizeof(Out);
		EXPECT_FALSE(Decoder.ExpandFile(Out, &Quality));
		EXPECT_EQ(Out[7], 0);
	}
	// A stream cut in the middle still decodes what it holds, without reading past its end.
	FVorbisAudioInfo Decoder;
	FSoundQualityInfo Quality;
	const FBytes Half(File.begin(), File.begin() + File.size() / 2);
	// Either answer is accepted for the cut stream; decoding is tried only if its info could be
	// read.
	if (Decoder.ReadCompressedInfo(Half.data(), uint32(Half.size()), &Quality))
	{
		std::vector<uint8> Pcm(Quality.SampleDataSize);
		Decoder.ExpandFile(Pcm.data(), &Quality);
	}
}

TEST(SoundTest, DuplicatedWavesOwnTheirSamples)
{
	USoundWave* Wave = NewObject<USoundWave>();
	EXPECT_FALSE(Wave->IsPlayable());
	Wave->NumChannels = 1;
	Wave->RawPCMDataSize = 4;
	Wave->RawPCMData = static_cast<uint8*>(FMemory::Malloc(4));
	FMemory::Memset(Wave->RawPCMData, 3, 4);
	Wave->InvalidateCompressedData();
	EXPECT_TRUE(Wave->IsPlayable());
	EXPECT_EQ(Wave->GetCompressedDataInvalidations(), 1);

	USoundWave* Copy = DuplicateObject(Wave, nullptr);
	ASSERT_NE(Copy, nullptr);
	// A shared pointer would make both waves refer to one buffer, so the copy needs its own with
	// equal bytes.
	ASSERT_NE(Copy->RawPCMData, Wave->RawPCMData);
	EXPECT_EQ(Copy->RawPCMData[3], 3);
	EXPECT_EQ(Copy->SoundGroup, SOUNDGROUP_Default);
	EXPECT_EQ(Copy->DecompressionType, DTYPE_Setup);
}

TEST(SoundTest, ManifestSoundsCarryTheirLength)
{
	USoundWave* Wave = Cast<USoundWave>(
		MakeAssetFromManifestEntry(TEXT("SoundWave"), TEXT("StepFixture"), R"({"duration": 0.4, "numChannels": 1, "sampleRate": "fast"})"));
	ASSERT_NE(Wave, nullptr);
	EXPECT_FLOAT_EQ(Wave->GetDuration(), 0.4f);
	EXPECT_EQ(Wave->NumChannels, 1);
	// The rate is given as text and not as a number, so it stays 0 while the other fields are
	// still read.
	EXPECT_EQ(Wave->SampleRate, 0);
	EXPECT_TRUE(Wave->IsA<USoundBase>());
}
