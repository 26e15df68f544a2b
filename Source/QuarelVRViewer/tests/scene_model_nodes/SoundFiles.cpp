/*
 * Builds small sound files in memory and writes them to disk for the sound tests. MakeWave puts a
 * header and a byte pattern together by hand through the Put helpers, while MakeOggVorbis runs a
 * sine tone through the Vorbis encoder and collects the Ogg pages. Write takes the bytes of either
 * and returns the path to load them from.
 */
#include "SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Low byte first, as RIFF files need: 0x1234 is written as 34 12. The casts drop bits above the
// lower 16.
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

void PutTag(TArray<uint8>& Out, const char* Tag)
{
	for (int32 Index = 0; Index < 4; ++Index) Out.Add(uint8(Tag[Index]));
}

// Without the flush, pages come out only once enough data has gathered; with it, a part-filled
// page is forced out too. A page points into the stream's own memory, so it is copied before the
// next call.
void AppendPages(TArray<uint8>& Out, ogg_stream_state& Stream, bool bFlush)
{
	ogg_page Page;
	while (bFlush ? ogg_stream_flush(&Stream, &Page) : ogg_stream_pageout(&Stream, &Page))
	{
		Out.Append(Page.header, int32(Page.header_len));
		Out.Append(Page.body, int32(Page.body_len));
	}
}
}

TArray<uint8> SoundFiles::MakeWave(uint16 Channels, uint16 BitsPerSample, uint32 SamplesPerSecond, uint32 DataBytes)
{
	TArray<uint8> Wave;
	PutTag(Wave, "RIFF");
	// The size of what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
	// chunk's head, then the samples.
	Put32(Wave, 36 + DataBytes);
	PutTag(Wave, "WAVE");
	PutTag(Wave, "fmt ");
	Put32(Wave, 16);
	Put16(Wave, 1);
	Put16(Wave, Channels);
	Put32(Wave, SamplesPerSecond);
	// Bytes per frame: 2 channels of 16 bits give 4, and 44100 of those make 176400 bytes per
	// second.
	const uint32 BlockAlign = Channels * BitsPerSample / 8;
	Put32(Wave, SamplesPerSecond * BlockAlign);
	Put16(Wave, BlockAlign);
	Put16(Wave, BitsPerSample);
	PutTag(Wave, "data");
	Put32(Wave, DataBytes);
	// The pattern wraps at 256 and repeats no value within 256 bytes, so samples read from a
	// shifted start do not match.
	for (uint32 Index = 0; Index < DataBytes; ++Index) Wave.Add(uint8(Index * 7));
	return Wave;
}

TArray<uint8> SoundFiles::MakeOggVorbis(int32 Channels, int32 SampleRate, int32 Frames)
{
	vorbis_info Info;
	vorbis_info_init(&Info);
	vorbis_encode_init_vbr(&Info, Channels, SampleRate, 0.4f);
	vorbis_comment Comment;
	vorbis_comment_init(&Comment);
	vorbis_dsp_state Dsp;
	vorbis_analysis_init(&Dsp, &Info);
	vorbis_block Block;
	vorbis_block_init(&Dsp, &Block);
	ogg_stream_state Stream;
	ogg_stream_init(&Stream, 1);

	TArray<uint8> Out;
	ogg_packet Header, CommentHeader, CodeHeader;
	vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &CodeHeader);
	ogg_stream_packetin(&Stream, &Header);
	ogg_stream_packetin(&Stream, &CommentHeader);
	ogg_stream_packetin(&Stream, &CodeHeader);
	// Flushed so that the audio begins on a page of its own, as Vorbis in Ogg requires.
	AppendPages(Out, Stream, true);

	float** Buffer = vorbis_analysis_buffer(&Dsp, Frames);
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		for (int32 Channel = 0; Channel < Channels; ++Channel)
		{
			Buffer[Channel][Frame] = 0.5f * std::sin(6.2831853f * 440.0f * float(Frame) / float(SampleRate));
		}
	}
	vorbis_analysis_wrote(&Dsp, Frames);
	// Writing zero frames marks the end of the input, which lets the loop below drain the last
	// blocks.
	vorbis_analysis_wrote(&Dsp, 0);
	ogg_packet Packet;
	while (vorbis_analysis_blockout(&Dsp, &Block) == 1)
	{
		vorbis_analysis(&Block, nullptr);
		vorbis_bitrate_addblock(&Block);
		while (vorbis_bitrate_flushpacket(&Dsp, &Packet))
		{
			ogg_stream_packetin(&Stream, &Packet);
			AppendPages(Out, Stream, false);
		}
	}
	AppendPages(Out, Stream, true);

	// Cleared in reverse order of setup, since the block and the encoder state refer to the ones
	// made before them.
	ogg_stream_clear(&Stream);
	vorbis_block_clear(&Block);
	vorbis_dsp_clear(&Dsp);
	vorbis_comment_clear(&Comment);
	vorbis_info_clear(&Info);
	return Out;
}

FString SoundFiles::Write(const FString& Name, const TArray<uint8>& Bytes)
{
	// Made absolute from the working directory, so the returned path does not depend on a scene
	// folder.
	const std::filesystem::path Path = std::filesystem::absolute(std::filesystem::path(TCHAR_TO_UTF8(*Name)));
	std::filesystem::create_directories(Path.parent_path());
	// The temporary stream closes at the end of this statement, so the file is written out before
	// its path is returned.
	std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	return FString(Path.string().c_str());
}
