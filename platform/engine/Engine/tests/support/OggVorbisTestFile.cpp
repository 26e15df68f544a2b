/*
 * Encodes a sine tone into a complete Ogg Vorbis stream in memory. The encoder first yields three
 * header packets, then takes samples in blocks and returns audio packets, which AppendPages turns
 * into bytes as Ogg pages fill up. The encoder states build on one another, so they are cleared in
 * the reverse order of their setup.
 */
#include "OggVorbisTestFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace
{
void AppendPages(std::vector<uint8_t>& Out, ogg_stream_state& Stream, bool bFlush)
{
	ogg_page Page;
	// Pageout gives a page only once enough data has gathered, while flush also forces out a
	// partly filled one.
	while (bFlush ? ogg_stream_flush(&Stream, &Page) : ogg_stream_pageout(&Stream, &Page))
	{
		Out.insert(Out.end(), Page.header, Page.header + Page.header_len);
		Out.insert(Out.end(), Page.body, Page.body + Page.body_len);
	}
}
}

std::vector<uint8_t> StandInTesting::EncodeOggVorbis(int Channels, long SampleRate, long Frames)
{
	vorbis_info Info;
	vorbis_info_init(&Info);
	if (vorbis_encode_init_vbr(&Info, Channels, SampleRate, 0.4f) != 0)
	{
		vorbis_info_clear(&Info);
		return {};
	}
	vorbis_comment Comment;
	vorbis_comment_init(&Comment);
	vorbis_dsp_state Dsp;
	vorbis_analysis_init(&Dsp, &Info);
	vorbis_block Block;
	vorbis_block_init(&Dsp, &Block);
	ogg_stream_state Stream;
	ogg_stream_init(&Stream, 1);

	std::vector<uint8_t> Out;
	ogg_packet Header, CommentHeader, CodeHeader;
	vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &CodeHeader);
	ogg_stream_packetin(&Stream, &Header);
	ogg_stream_packetin(&Stream, &CommentHeader);
	ogg_stream_packetin(&Stream, &CodeHeader);
	// Flushed so that the audio starts on a fresh page, as the Vorbis mapping to Ogg requires.
	AppendPages(Out, Stream, true);

	// Written in blocks, then an empty write that ends the stream.
	for (long Done = 0; Done <= Frames;)
	{
		const long Count = std::min<long>(1024, Frames - Done);
		if (Count > 0)
		{
			float** Buffer = vorbis_analysis_buffer(&Dsp, int(Count));
			for (long I = 0; I < Count; ++I)
			{
				const float Sample = 0.5f * std::sin(6.2831853f * 440.0f * float(Done + I) / float(SampleRate));
				for (int C = 0; C < Channels; ++C) Buffer[C][I] = Sample;
			}
		}
		vorbis_analysis_wrote(&Dsp, int(Count));
		// The empty write still advances by one to end the loop: 2500 frames go in as 1024, 1024,
		// 452 and 0, leaving Done at 2501.
		Done += Count > 0 ? Count : 1;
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
	}
	AppendPages(Out, Stream, true);

	ogg_stream_clear(&Stream);
	vorbis_block_clear(&Block);
	vorbis_dsp_clear(&Dsp);
	vorbis_comment_clear(&Comment);
	vorbis_info_clear(&Info);
	return Out;
}
