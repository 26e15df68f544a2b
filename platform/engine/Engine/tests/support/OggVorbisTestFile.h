#pragma once

// Test helper shared by the engine's and the viewer's sound tests: a small
// Ogg Vorbis stream, encoded with libvorbisenc.

#include <cstdint>
#include <vector>

namespace StandInTesting
{
// Frames samples per channel of a 440 Hz sine tone at half amplitude; empty
// when the encoder refuses the channel count or rate.
std::vector<uint8_t> EncodeOggVorbis(int Channels, long SampleRate, long Frames);
}
