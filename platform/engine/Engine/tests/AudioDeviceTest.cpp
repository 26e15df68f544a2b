// What the audio device plays, heard through SDL's disk audio driver, which
// writes the device's frames into a file.

#include "Components/AudioComponent.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/AudioDevice.h"
#include "Sound/SoundWave.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Each test plays through the disk driver and then compares the samples found in the file. SDL
// reads the driver's variables when audio is opened, so the device is shut down before they
// change.
class AudioDeviceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The process id keeps test programs running side by side out of each other's file.
		Output = ::testing::TempDir() + "audio_device_" + std::to_string(::getpid()) + ".raw";
		FAudioDevice::Get().Shutdown();
		setenv("SDL_AUDIODRIVER", "disk", 1);
		setenv("SDL_DISKAUDIOFILE", Output.c_str(), 1);
		// A wait of 1 ms per buffer, in place of the time it would take to play, lets the file
		// fill faster than real time.
		setenv("SDL_DISKAUDIODELAY", "1", 1);
	}
	void TearDown() override
	{
		FAudioDevice::Get().Shutdown();
		unsetenv("SDL_AUDIODRIVER");
		unsetenv("SDL_DISKAUDIOFILE");
		unsetenv("SDL_DISKAUDIODELAY");
		std::remove(Output.c_str());
	}

	// A wave of decoded samples only, in the device's own format: frame F holds F and -F.
	USoundWave* MakeWave(int32 Frames)
	{
		USoundWave* Wave = NewObject<USoundWave>(GetTransientPackage());
		Wave->NumChannels = FAudioDevice::NumChannels;
		Wave->SampleRate = FAudioDevice::SampleRate;
		// 4000 frames of two 16-bit channels make 16000 bytes. The loop below steps by 2, so it
		// relies on the device having two channels.
		Wave->RawPCMDataSize = Frames * FAudioDevice::NumChannels * int32(sizeof(int16));
		Wave->RawPCMData = static_cast<uint8*>(FMemory::Malloc(Wave->RawPCMDataSize));
		auto* Samples = reinterpret_cast<int16*>(Wave->RawPCMData);
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			// The cast wraps past 32767, so the values repeat every 65536 frames; a wave whose
			// samples are compared must stay shorter.
			Samples[Frame * 2] = int16(Frame);
			Samples[Frame * 2 + 1] = int16(-Frame);
		}
		return Wave;
	}

	// What the device wrote once nothing plays any more.
	std::vector<int16> Heard()
	{
		for (int32 Wait = 0; Wait < 1000 && FAudioDevice::Get().GetNumPlaying() > 0; ++Wait)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		EXPECT_EQ(FAudioDevice::Get().GetNumPlaying(), 0) << "still playing after 10 s";
		// Shut down before reading, so the file is no longer being written.
		FAudioDevice::Get().Shutdown();
		std::ifstream In(Output, std::ios::binary);
		const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
		std::vector<int16> Samples(Bytes.size() / sizeof(int16));
		std::memcpy(Samples.data(), Bytes.data(), Samples.size() * sizeof(int16));
		return Samples;
	}

	std::string Output;
};

// Frames First, First + Step, ... below End, as the wave of MakeWave holds them.
std::vector<int16> Frames(int32 First, int32 Step, int32 End)
{
	// Frames(0, 2, 6) gives 0, 0, 2, -2, 4, -4.
	std::vector<int16> Samples;
	for (int32 Frame = First; Frame < End; Frame += Step) Samples.insert(Samples.end(), {int16(Frame), int16(-Frame)});
	return Samples;
}

bool Contains(const std::vector<int16>& Heard, const std::vector<int16>& Part)
{
	// Part must appear as one unbroken run, so silence written before or after the sound does not
	// matter.
	return std::search(Heard.begin(), Heard.end(), Part.begin(), Part.end()) != Heard.end();
}

TEST_F(AudioDeviceTest, APitchOfTwoPlaysEveryOtherFrame)
{
	UGameplayStatics::PlaySound2D(nullptr, MakeWave(4000), 1.0f, 2.0f, 0.0f);
	const std::vector<int16> Samples = Heard();
	EXPECT_TRUE(Contains(Samples, Frames(0, 2, 4000))) << Samples.size() << " samples written";
	// At normal speed the frames 0, 1, 2, 3 would stand side by side.
	EXPECT_FALSE(Contains(Samples, Frames(0, 1, 4)));
}

TEST_F(AudioDeviceTest, AStartTimeSkipsTheFramesBeforeIt)
{
	// A thirtieth of a second: 1600 frames at the device's rate.
	UGameplayStatics::PlaySound2D(nullptr, MakeWave(4000), 1.0f, 1.0f, 1.0f / 30.0f);
	const std::vector<int16> Samples = Heard();
	EXPECT_TRUE(Contains(Samples, Frames(1600, 1, 4000)));
	// Frame 1599 next to 1600 would mean that playback began too early.
	EXPECT_FALSE(Contains(Samples, Frames(1599, 1, 1601)));
}

TEST_F(AudioDeviceTest, AComponentStoppedEndsItsPlayback)
{
	UAudioComponent* Audio = NewObject<UAudioComponent>(GetTransientPackage());
	// 240000 frames, long enough that Stop, and not the end of the wave, brings the count to 0.
	Audio->SetSound(MakeWave(48000 * 5));
	Audio->Play();
	EXPECT_EQ(FAudioDevice::Get().GetNumPlaying(), 1);
	Audio->SetPitchMultiplier(0.5f);
	Audio->Stop();
	EXPECT_EQ(FAudioDevice::Get().GetNumPlaying(), 0);
}
}
