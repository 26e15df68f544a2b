#pragma once

// Small sound files for the tests, written into the test's working folder.

#include "CoreMinimal.h"

namespace SoundFiles
{
// A RIFF WAVE file of 16-bit PCM (or another sample size) whose data chunk
// holds DataBytes bytes of a repeating ramp.
TArray<uint8> MakeWave(uint16 Channels, uint16 BitsPerSample, uint32 SamplesPerSecond, uint32 DataBytes);
// An Ogg Vorbis stream of a sine tone.
TArray<uint8> MakeOggVorbis(int32 Channels, int32 SampleRate, int32 Frames);
// Writes the bytes to a file of that name (a relative path) in a folder of
// the test process's own and returns its absolute path.
FString Write(const FString& Name, const TArray<uint8>& Bytes);
}
