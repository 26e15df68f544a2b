/*
 * Loads a sound file from disk into one wave object and plays it through the engine's 2D sound
 * call. Setting the path reads the whole file, tries it as WAV and then as Ogg Vorbis, and the
 * loader that accepts it fills the wave with the source bytes, the format and the decoded samples.
 * Play uses that same wave, so the path has to be set first.
 */
#include "QuarelSoundComponent.h"

#include "Components/AudioComponent.h"
#include "Kismet/GameplayStatics.h"
#include "QuarelSceneFiles.h"
#include "Sound/SoundWave.h"
#include "Sound/VorbisAudioInfo.h"
#include "Sound/WaveModInfo.h"

DEFINE_UCLASS(UQuarelSoundComponent)
DEFINE_UFUNCTION(UQuarelSoundComponent, Pause)
DEFINE_UFUNCTION(UQuarelSoundComponent, Play)
DEFINE_UFUNCTION(UQuarelSoundComponent, Stop)
DEFINE_UFUNCTION(UQuarelSoundComponent, UnPause)

UQuarelSoundComponent::UQuarelSoundComponent()
{
	sw = NewObject<USoundWave>(this, TEXT("Test"));
	ac = NewObject<UAudioComponent>(this, TEXT("audio_component"));
	sw->SoundGroup = SOUNDGROUP_Music;
	ac->bIsUISound = true;
	ac->bIsMusic = true;
	ac->bAutoActivate = false;
}

void UQuarelSoundComponent::BeginPlay()
{
	Super::BeginPlay();
}

void UQuarelSoundComponent::SetFilePath(FString Path, const FString& SceneFolder)
{
	FilePath = Path;
	TArray<uint8> Bytes;
	QuarelSceneFiles::ReadRegularFile(QuarelSceneFiles::ResolvePath(Path, SceneFolder), MaxSoundFileSize, Bytes);
	// Both loaders turn down an empty array and parse the header before they touch the wave, so a
	// refused file changes nothing in it.
	if (!LoadWave(Bytes)) LoadOggVorbis(Bytes);
	ac->SetSound(sw);
}

bool UQuarelSoundComponent::LoadWave(const TArray<uint8>& Bytes)
{
	FWaveModInfo Info;
	if (Bytes.Num() == 0 || !Info.ReadWaveInfo(Bytes.GetData(), Bytes.Num())) return false;

	sw->InvalidateCompressedData();
	ReplaceRawData(Bytes);
	const uint32 Channels = *Info.pChannels;
	const uint32 SamplesPerSec = *Info.pSamplesPerSec;
	// In floating point: the product of three header fields overflows 32 bits.
	const double BitsPerSecond = double(Channels) * double(*Info.pBitsPerSample) * double(SamplesPerSec);
	// Bytes times 8 over bits per second: 176400 bytes of 16-bit stereo at 44100 Hz last 1 second.
	// A zero header field gives duration 0 instead of a division by zero.
	sw->Duration = BitsPerSecond > 0.0 ? static_cast<float>(double(*Info.pWaveDataSize) * 8.0 / BitsPerSecond) : 0.0f;
	sw->SampleRate = static_cast<int32>(SamplesPerSec);
	sw->NumChannels = static_cast<int32>(Channels);
	sw->SoundGroup = SOUNDGROUP_Default;
	sw->DecompressionType = DTYPE_Native;
	// Info points into Bytes, which is local to SetFilePath, so the wave needs its own copy of the
	// samples.
	uint8* Samples = AllocatePCMData(static_cast<int32>(Info.SampleDataSize));
	if (Info.SampleDataSize > 0) FMemory::Memcpy(Samples, Info.SampleDataStart, Info.SampleDataSize);
	return true;
}

bool UQuarelSoundComponent::LoadOggVorbis(const TArray<uint8>& Bytes)
{
	FVorbisAudioInfo Vorbis;
	FSoundQualityInfo Quality;
	if (Bytes.Num() == 0 || !Vorbis.ReadCompressedInfo(Bytes.GetData(), static_cast<uint32>(Bytes.Num()), &Quality)) return false;
	// Checked before the narrowing cast below: the limit, 536870912, fits an int32, so the size
	// cannot turn negative.
	if (Quality.SampleDataSize > MaxPCMDataSize) return false;

	sw->InvalidateCompressedData();
	ReplaceRawData(Bytes);
	sw->NumChannels = static_cast<int32>(Quality.NumChannels);
	sw->Duration = Quality.Duration;
	sw->SampleRate = static_cast<int32>(Quality.SampleRate);
	uint8* Samples = AllocatePCMData(static_cast<int32>(Quality.SampleDataSize));
	Vorbis.ExpandFile(Samples, &Quality);
	return true;
}

void UQuarelSoundComponent::ReplaceRawData(const TArray<uint8>& Bytes)
{
	if (!sw->RawData.Lock(LOCK_READ_WRITE)) return;
	if (void* Raw = sw->RawData.Realloc(Bytes.Num())) FMemory::Memcpy(Raw, Bytes.GetData(), Bytes.Num());
	sw->RawData.Unlock();
}

uint8* UQuarelSoundComponent::AllocatePCMData(int32 Size)
{
	FMemory::Free(sw->RawPCMData);
	sw->RawPCMDataSize = Size;
	sw->RawPCMData = static_cast<uint8*>(FMemory::Malloc(Size));
	return sw->RawPCMData;
}

void UQuarelSoundComponent::Play(bool /*loop*/)
{
	UGameplayStatics::PlaySound2D(this, sw, 1.0f, 1.0f, 0.0f, nullptr);
}

void UQuarelSoundComponent::Pause()
{
}

void UQuarelSoundComponent::Stop()
{
}

void UQuarelSoundComponent::UnPause()
{
}
