#pragma once

// FAudioDevice: what the engine plays (UGameplayStatics::PlaySound2D, audio
// components) is heard through SDL2's audio where a device can be opened.
// The device opens at the first sound asked for, at 48 kHz, 16-bit stereo
// (SDL converts to what the hardware takes); SDL_AUDIODRIVER chooses the
// driver as SDL reads it. A wave plays from its source file when that is a
// RIFF WAVE (decoded by SDL), else from its decoded 16-bit samples (Ogg
// Vorbis), converted once to the device's rate and channels, mixed with
// whatever else plays. The pitch is how many of its frames pass per frame
// played (between frames, the line between them); at pitch and volume 1 the
// device plays the samples themselves. Without a device, or for a
// sound without samples, nothing is heard; the engine record keeps every
// sound either way (World/EngineRecord.h).
//
// The mixing runs on SDL's audio thread; the calls here come from the game thread.

#include "CoreMinimal.h"

class USoundBase;

class FAudioDevice
{
public:
	static constexpr int32 SampleRate = 48000;
	static constexpr int32 NumChannels = 2;

	static FAudioDevice& Get();
	~FAudioDevice();

	// Starts a playback StartTime seconds into the sound; its id, or 0 when
	// nothing is heard (no device, nothing to play).
	uint64 Play(USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime);
	// A new pitch for that playback from its next frame on (0.05 to 20).
	void SetPitch(uint64 Playback, float PitchMultiplier);
	// Ends that playback (nothing when it has ended already).
	void Stop(uint64 Playback);
	// Playbacks that have samples left to play.
	int32 GetNumPlaying() const;
	// Closes the device: what plays ends, the counts of Describe start again,
	// and the next sound opens the device again.
	void Shutdown();
	// One line for a run's summary once a sound was asked for (empty before):
	// how many were heard through which driver, or why none could be.
	FString Describe() const;

private:
	FAudioDevice() = default;
	struct FState;
	bool Open();
	FState& State();

	FState* Impl = nullptr;
	int32 Asked = 0;
	int32 Heard = 0;
	FString Driver;
	FString Failure;
};
