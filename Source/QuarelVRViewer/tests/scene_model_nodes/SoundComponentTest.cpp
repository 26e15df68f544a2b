/*
 * Checks how the sound component loads files into its wave and plays them. The tests write
 * generated files with SoundFiles, pass the path to SetFilePath and read the wave straight after,
 * so loading has to be finished when that call returns. Wave files, Ogg Vorbis, relative paths and
 * unusable files are covered in turn. Playback is judged by what the engine record noted, not by
 * ear.
 */
#include "CaseNames.h"
#include "Components/AudioComponent.h"
#include "QuarelSoundComponent.h"
#include "SceneWorld.h"
#include "SoundFiles.h"
#include "Sound/SoundWave.h"
#include "World/EngineRecord.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
class SoundComponent : public SceneWorld
{
protected:
	// The record is shared by the whole process, so sounds noted by an earlier test must be
	// cleared before counting.
	void SetUp() override { FEngineRecord::Get().Reset(); }

	UQuarelSoundComponent* MakeSound()
	{
		UQuarelSoundComponent* Sound = NewObject<UQuarelSoundComponent>(Spawn());
		Sound->RegisterComponent();
		return Sound;
	}

	// Copies the bytes while the lock is held, because the pointer should not be used after
	// Unlock.
	static TArray<uint8> RawData(USoundWave* Wave)
	{
		TArray<uint8> Bytes;
		const uint8* Data = static_cast<const uint8*>(Wave->RawData.LockReadOnly());
		Bytes.Append(Data, int32(Wave->RawData.GetBulkDataSize()));
		Wave->RawData.Unlock();
		return Bytes;
	}
};

// Header values of a generated file and the duration they should give: bytes divided by rate times
// bytes per frame. For 2 channels of 16 bits at 44100 Hz that is 176400 / (44100 * 4) = 1 second.
struct FWaveCase
{
	uint16 Channels;
	uint16 Bits;
	uint32 Rate;
	uint32 DataBytes;
	float Duration;
};

void PrintTo(const FWaveCase& Case, std::ostream* Out)
{
	*Out << Case.Channels << " channels, " << Case.Bits << " bits, " << Case.Rate << " Hz, " << Case.DataBytes << " bytes";
}

// Adds the parameter through WithParamInterface, since SoundComponent already derives from Test
// and TestWithParam would bring in a second one.
class WaveFiles : public SoundComponent, public ::testing::WithParamInterface<FWaveCase>
{
};

TEST_P(WaveFiles, DecodeIntoTheWaveWithTheirHeaderValues)
{
	const FWaveCase& Case = GetParam();
	const TArray<uint8> File = SoundFiles::MakeWave(Case.Channels, Case.Bits, Case.Rate, Case.DataBytes);
	UQuarelSoundComponent* Sound = MakeSound();
	// One file per case: the cases may run at the same time.
	const FString Name = FString::Printf(TEXT("sounds/case_%u_%u_%u.wav"), Case.Channels, Case.Bits, Case.Rate);
	Sound->SetFilePath(SoundFiles::Write(Name, File));

	USoundWave* Wave = Sound->sw;
	EXPECT_FLOAT_EQ(Wave->Duration, Case.Duration);
	EXPECT_EQ(Wave->SampleRate, int32(Case.Rate));
	EXPECT_EQ(Wave->NumChannels, Case.Channels);
	// The component starts out in the music group; loading a wave file moves it to the default
	// group, while an Ogg file leaves it there.
	EXPECT_EQ(Wave->SoundGroup, SOUNDGROUP_Default);
	EXPECT_EQ(Wave->DecompressionType, DTYPE_Native);
	// Stops here on a wrong size, as the comparison below reads that many bytes from the buffer.
	ASSERT_EQ(Wave->RawPCMDataSize, int32(Case.DataBytes));
	// The samples start after the 44 header bytes that MakeWave writes: 12 for RIFF, 24 for the
	// format and 8 for the data chunk's head.
	EXPECT_EQ(FMemory::Memcmp(Wave->RawPCMData, File.GetData() + 44, Case.DataBytes), 0);
	EXPECT_EQ(RawData(Wave), File);
	EXPECT_EQ(Wave->GetCompressedDataInvalidations(), 1);
	EXPECT_EQ(Sound->ac->Sound, Wave);
}

INSTANTIATE_TEST_SUITE_P(Headers, WaveFiles,
	::testing::Values(FWaveCase{2, 16, 44100, 176400, 1.0f}, FWaveCase{1, 8, 8000, 4000, 0.5f},
		// No samples per second: no duration rather than a division by zero.
		FWaveCase{2, 16, 0, 400, 0.0f}),
	FQuarelPrintedCase());

TEST_F(SoundComponent, OggVorbisDecodesWholeAndStaysMusic)
{
	// Half a second: 11025 frames at 22050 per second.
	const int32 Frames = 11025;
	const TArray<uint8> File = SoundFiles::MakeOggVorbis(1, 22050, Frames);
	UQuarelSoundComponent* Sound = MakeSound();
	Sound->SetFilePath(SoundFiles::Write(TEXT("sounds/tone.ogg"), File));

	USoundWave* Wave = Sound->sw;
	EXPECT_EQ(Wave->NumChannels, 1);
	EXPECT_EQ(Wave->SampleRate, 22050);
	EXPECT_NEAR(Wave->Duration, 0.5f, 0.01f);
	// Mono samples of 16 bits, two bytes to a frame.
	EXPECT_EQ(Wave->RawPCMDataSize, Frames * 2);
	EXPECT_EQ(Wave->SoundGroup, SOUNDGROUP_Music);
	EXPECT_EQ(Wave->DecompressionType, DTYPE_Setup);
	EXPECT_EQ(RawData(Wave), File);
	// Vorbis is lossy, so the samples are not compared one by one. The tone peaks near 16384 and
	// is above 4000 for most of each cycle; asking for a quarter of the frames tells it from
	// silence with room to spare.
	int32 Loud = 0;
	const int16* Samples = reinterpret_cast<const int16*>(Wave->RawPCMData);
	for (int32 Index = 0; Index < Frames; ++Index) Loud += std::abs(Samples[Index]) > 4000;
	EXPECT_GT(Loud, Frames / 4);
}

TEST_F(SoundComponent, RelativePathsAreReadFromTheScenesFolder)
{
	const FString Path = SoundFiles::Write(TEXT("scene_folder/sounds/bell.wav"), SoundFiles::MakeWave(1, 16, 1000, 2000));
	UQuarelSoundComponent* Sound = MakeSound();
	// Taking the path twice strips the file name and then the sounds folder, which leaves the
	// scene's folder.
	Sound->SetFilePath(TEXT("sounds/bell.wav"), FPaths::GetPath(FPaths::GetPath(Path)));
	EXPECT_TRUE(Sound->GetFilePath().Equals(TEXT("sounds/bell.wav")));
	EXPECT_FLOAT_EQ(Sound->sw->Duration, 1.0f);
}

TEST_F(SoundComponent, UnusableFilesLeaveTheWaveAsItWas)
{
	const FString Folder = FPaths::GetPath(SoundFiles::Write(TEXT("unusable/readme.txt"), TArray<uint8>{'h', 'i'}));
	// Above the size cap; sparse, so it takes no space.
	const FString Huge = Folder / TEXT("huge.wav");
	const int Descriptor = ::open(TCHAR_TO_UTF8(*Huge), O_CREAT | O_WRONLY | O_TRUNC, 0644);
	ASSERT_GE(Descriptor, 0);
	// One byte above the cap, the smallest size that must be refused.
	ASSERT_EQ(::ftruncate(Descriptor, UQuarelSoundComponent::MaxSoundFileSize + 1), 0);
	::close(Descriptor);

	UQuarelSoundComponent* Sound = MakeSound();
	Sound->SetFilePath(SoundFiles::Write(TEXT("unusable/good.wav"), SoundFiles::MakeWave(2, 16, 44100, 176400)));
	// Kept to show that a failed load leaves the very same buffer in place, not just equal
	// samples.
	const uint8* Samples = Sound->sw->RawPCMData;
	for (const FString& Path : {Folder / TEXT("readme.txt"), Folder / TEXT("missing.wav"), Folder, Huge, FString(TEXT("/dev/zero"))})
	{
		// Detached before each attempt, so the last check proves that SetFilePath attaches the
		// wave again even when the file cannot be used.
		Sound->ac->SetSound(nullptr);
		Sound->SetFilePath(Path);
		EXPECT_TRUE(Sound->GetFilePath().Equals(Path));
		EXPECT_FLOAT_EQ(Sound->sw->Duration, 1.0f) << *Path;
		EXPECT_EQ(Sound->sw->RawPCMData, Samples) << *Path;
		// The single invalidation is the one from loading good.wav; a failed load must not add
		// another.
		EXPECT_EQ(Sound->sw->GetCompressedDataInvalidations(), 1) << *Path;
		EXPECT_EQ(Sound->ac->Sound, Sound->sw) << *Path;
	}
}

TEST_F(SoundComponent, EveryPlayStartsAnIndependentPlaybackThatOnlyEndsByItself)
{
	UQuarelSoundComponent* Sound = MakeSound();
	Sound->SetFilePath(SoundFiles::Write(TEXT("sounds/play.wav"), SoundFiles::MakeWave(2, 16, 44100, 176400)));
	Sound->Play(true);
	Sound->Stop();
	Sound->Pause();
	Sound->UnPause();
	Sound->Play(false);

	const TArray<FRecordedSound>& Played = FEngineRecord::Get().Sounds;
	// Two plays give two records: Stop, Pause and UnPause add nothing, and the argument of Play
	// makes no difference to what is recorded.
	ASSERT_EQ(Played.Num(), 2);
	for (const FRecordedSound& Playback : Played)
	{
		EXPECT_EQ(Playback.Event, ERecordedSoundEvent::Play2D);
		EXPECT_EQ(Playback.Sound.Get(), Sound->sw);
		EXPECT_EQ(Playback.VolumeMultiplier, 1.0f);
		EXPECT_EQ(Playback.PitchMultiplier, 1.0f);
		EXPECT_EQ(Playback.StartTime, 0.0f);
	}
}

TEST_F(SoundComponent, ComponentIsMadeForMusicAndDoesNotStartByItself)
{
	UQuarelSoundComponent* Sound = MakeSound();
	EXPECT_TRUE(Sound->sw->GetName().Equals(TEXT("Test")));
	EXPECT_TRUE(Sound->ac->GetName().Equals(TEXT("audio_component")));
	EXPECT_EQ(Sound->sw->SoundGroup, SOUNDGROUP_Music);
	EXPECT_TRUE(Sound->ac->bIsUISound);
	EXPECT_TRUE(Sound->ac->bIsMusic);
	EXPECT_FALSE(Sound->ac->bAutoActivate);
	// Beginning play must not start a sound, in line with bAutoActivate being off.
	World->BeginPlay();
	EXPECT_EQ(FEngineRecord::Get().Sounds.Num(), 0);
}
}
