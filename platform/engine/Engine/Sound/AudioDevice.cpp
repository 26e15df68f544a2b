/*
 * Plays sound waves through an SDL audio device, mixing them in software. Play opens the device
 * when first needed, takes the wave's samples from a cache of copies in the device's format, and
 * adds a playback to the list that SDL's callback mixes from. The callback runs on SDL's audio
 * thread, so the other methods touch that list between SDL_LockAudioDevice and
 * SDL_UnlockAudioDevice. Shutdown closes the device before freeing the state the callback uses.
 */
#include "Sound/AudioDevice.h"

#include "Sound/SoundWave.h"
#include "UObject/Casts.h"
#include "UObject/WeakObjectPtr.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using FSamples = std::shared_ptr<const std::vector<int16>>;

// The pitch must stay above zero: a playback at pitch 0 would never end, and a negative one would
// run to positions before the first sample.
constexpr float LowestPitch = 0.05f;
constexpr float HighestPitch = 20.0f;

struct FPlayback
{
	// Play hands out ids from 1 upwards; 0 means that nothing is playing.
	uint64 Id = 0;
	// Shared with the decoded wave's cache entry: interleaved frames at the device's rate.
	FSamples Samples;
	// In frames: the pitch is how far it moves per frame played.
	double Position = 0.0;
	float Pitch = 1.0f;
	float Volume = 1.0f;

	size_t NumFrames() const { return Samples->size() / FAudioDevice::NumChannels; }
	// Also true at once for a wave without samples, so Play turns it away before it reaches the
	// mixer.
	bool IsOver() const { return Position >= double(NumFrames()); }
};

// Standard error sent to /dev/null while it lives: the sound libraries SDL
// tries print their own lines (ALSA without a card, the disk driver's
// warning); what failed is told once, in the run's summary.
class FQuietStandardError
{
public:
	// The descriptor belongs to the process, so lines other threads write to standard error
	// meanwhile are lost as well. Flushing before each switch sends buffered text to the side it
	// was written for.
	FQuietStandardError()
	{
		std::fflush(stderr);
		Saved = ::dup(STDERR_FILENO);
		const int Null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
		if (Saved >= 0 && Null >= 0) ::dup2(Null, STDERR_FILENO);
		if (Null >= 0) ::close(Null);
	}
	~FQuietStandardError()
	{
		std::fflush(stderr);
		// Without a saved descriptor the constructor redirected nothing, so there is nothing to
		// put back.
		if (Saved < 0) return;
		::dup2(Saved, STDERR_FILENO);
		::close(Saved);
	}
	// A copy would restore and close the same saved descriptor twice.
	FQuietStandardError(const FQuietStandardError&) = delete;
	FQuietStandardError& operator=(const FQuietStandardError&) = delete;

private:
	int Saved = -1;
};

// SDL's decoded or converted buffer, freed with it.
struct FSDLBuffer
{
	Uint8* Data = nullptr;
	Uint32 Size = 0;
	~FSDLBuffer() { SDL_FreeWAV(Data); }
};

// The wave's samples in the device's format, empty when it has none.
std::vector<int16> DeviceSamples(USoundWave& Wave)
{
	SDL_AudioSpec Source{};
	FSDLBuffer Decoded;
	const Uint8* Bytes = nullptr;
	Uint32 Size = 0;
	const int64 RawSize = Wave.RawData.GetBulkDataSize();
	// 12 bytes cover the RIFF tag, the chunk size and the WAVE tag at offset 8, so the comparisons
	// below stay within the data.
	const void* Raw = RawSize >= 12 ? Wave.RawData.LockReadOnly() : nullptr;
	if (Raw && std::memcmp(Raw, "RIFF", 4) == 0 && std::memcmp(static_cast<const uint8*>(Raw) + 8, "WAVE", 4) == 0)
	{
		SDL_RWops* Stream = SDL_RWFromConstMem(Raw, static_cast<int>(std::min<int64>(RawSize, INT32_MAX)));
		// The 1 has SDL close the stream itself. Decoded holds its own buffer, which is why the
		// raw data can be unlocked before the conversion.
		if (SDL_LoadWAV_RW(Stream, 1, &Source, &Decoded.Data, &Decoded.Size))
		{
			Bytes = Decoded.Data;
			Size = Decoded.Size;
		}
	}
	if (Raw) Wave.RawData.Unlock();
	// Taken when the raw data is no WAV file or SDL could not load it: the wave's own 16-bit PCM.
	// These bytes still belong to the wave and are not freed here.
	if (!Bytes && Wave.IsPlayable())
	{
		Source.freq = Wave.SampleRate;
		Source.format = AUDIO_S16LSB;
		Source.channels = static_cast<Uint8>(std::clamp(Wave.NumChannels, 1, 8));
		Bytes = Wave.RawPCMData;
		Size = static_cast<Uint32>(Wave.RawPCMDataSize);
	}
	if (!Bytes || Size == 0 || Source.freq <= 0) return {};

	std::vector<int16> Samples;
	// Already in the device's format, so the samples are copied without a converter.
	if (Source.format == AUDIO_S16SYS && Source.channels == FAudioDevice::NumChannels && Source.freq == FAudioDevice::SampleRate)
	{
		Samples.resize(Size / sizeof(int16));
		std::memcpy(Samples.data(), Bytes, Samples.size() * sizeof(int16));
		return Samples;
	}
	SDL_AudioStream* Converter =
		SDL_NewAudioStream(Source.format, Source.channels, Source.freq, AUDIO_S16SYS, FAudioDevice::NumChannels, FAudioDevice::SampleRate);
	if (!Converter) return {};
	// The converter may hold back the last samples while it waits for more input; the flush brings
	// them out before the available size is asked.
	if (SDL_AudioStreamPut(Converter, Bytes, static_cast<int>(Size)) == 0 && SDL_AudioStreamFlush(Converter) == 0)
	{
		Samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(Converter)) / sizeof(int16));
		const int Got = SDL_AudioStreamGet(Converter, Samples.data(), static_cast<int>(Samples.size() * sizeof(int16)));
		// SDL_AudioStreamGet returns -1 on failure, which leaves an empty result.
		Samples.resize(Got > 0 ? static_cast<size_t>(Got) / sizeof(int16) : 0);
	}
	SDL_FreeAudioStream(Converter);
	return Samples;
}
}

struct FAudioDevice::FState
{
	SDL_AudioDeviceID Device = 0;
	// Keeps a machine without sound from trying the device again at each Play; Shutdown drops the
	// state and so allows a new try.
	bool bTried = false;
	uint64 LastId = 0;
	// A wave is decoded once and played from then on: what it was decoded
	// from tells when it changed.
	struct FDecoded
	{
		TWeakObjectPtr<USoundWave> Wave;
		const uint8* PCM = nullptr;
		int32 PCMSize = 0;
		int32 Invalidations = 0;
		FSamples Samples;
	};
	std::vector<FDecoded> Decoded;

	FSamples SamplesOf(USoundWave& Wave)
	{
		// Drops the entries of waves that are gone. A playback still running shares the samples
		// and keeps them alive until it ends.
		Decoded.erase(std::remove_if(Decoded.begin(), Decoded.end(), [](const FDecoded& Entry) { return !Entry.Wave.IsValid(); }), Decoded.end());
		for (const FDecoded& Entry : Decoded)
		{
			if (Entry.Wave.Get() == &Wave && Entry.PCM == Wave.RawPCMData && Entry.PCMSize == Wave.RawPCMDataSize &&
				Entry.Invalidations == Wave.GetCompressedDataInvalidations())
			{
				return Entry.Samples;
			}
		}
		// A wave that yields no samples is kept as an empty entry too, so it is not decoded again
		// while unchanged.
		FDecoded Entry{&Wave, Wave.RawPCMData, Wave.RawPCMDataSize, Wave.GetCompressedDataInvalidations(),
			std::make_shared<const std::vector<int16>>(DeviceSamples(Wave))};
		Decoded.push_back(Entry);
		return Entry.Samples;
	}
	// Read and changed by the audio thread's mixing, with the device locked elsewhere.
	std::vector<FPlayback> Playing;
	// Sums are 32-bit so that overlapping sounds can pass the 16-bit range: 30000 + 30000 stays
	// 60000 here and is cut to 32767 only when written out.
	std::vector<int32> Mix;

	static void Callback(void* User, Uint8* Stream, int Length)
	{
		// SDL gives the length in bytes; Fill counts single samples with the channels interleaved.
		static_cast<FState*>(User)->Fill(reinterpret_cast<int16*>(Stream), static_cast<size_t>(Length) / sizeof(int16));
	}

	void Fill(int16* Out, size_t Count)
	{
		constexpr size_t Channels = FAudioDevice::NumChannels;
		Mix.assign(Count, 0);
		for (FPlayback& Playback : Playing)
		{
			const std::vector<int16>& From = *Playback.Samples;
			const size_t Frames = Playback.NumFrames();
			// At pitch 1.5 the frames read lie at 0, 1.5 and 3. Position outlives the call, so the
			// next buffer goes on where this one stopped.
			for (size_t Frame = 0; Frame < Count / Channels && !Playback.IsOver(); ++Frame, Playback.Position += Playback.Pitch)
			{
				const size_t At = static_cast<size_t>(Playback.Position);
				const float Between = static_cast<float>(Playback.Position - double(At));
				for (size_t Channel = 0; Channel < Channels; ++Channel)
				{
					const int16 Here = From[At * Channels + Channel];
					// On a frame at full volume the sample itself; between frames the line between them.
					if (Between == 0.0f && Playback.Volume == 1.0f)
					{
						Mix[Frame * Channels + Channel] += Here;
						continue;
					}
					// The last frame has no follower and is held, which keeps the read inside the
					// samples.
					const int16 Next = At + 1 < Frames ? From[(At + 1) * Channels + Channel] : Here;
					// Here 100, Next 200, Between 0.5 and Volume 0.5 give 150 * 0.5 = 75.
					const float Value =
						(static_cast<float>(Here) + (static_cast<float>(Next) - static_cast<float>(Here)) * Between) * Playback.Volume;
					Mix[Frame * Channels + Channel] += static_cast<int32>(std::lrint(Value));
				}
			}
		}
		// Ended playbacks leave the list here, so their ids then match nothing in SetPitch and
		// Stop.
		Playing.erase(std::remove_if(Playing.begin(), Playing.end(), [](const FPlayback& P) { return P.IsOver(); }), Playing.end());
		for (size_t Index = 0; Index < Count; ++Index) Out[Index] = static_cast<int16>(std::clamp<int32>(Mix[Index], -32768, 32767));
	}
};

FAudioDevice& FAudioDevice::Get()
{
	static FAudioDevice Device;
	return Device;
}

FAudioDevice::~FAudioDevice()
{
	Shutdown();
}

FAudioDevice::FState& FAudioDevice::State()
{
	if (!Impl) Impl = new FState();
	return *Impl;
}

bool FAudioDevice::Open()
{
	FState& S = State();
	if (S.Device) return true;
	if (S.bTried) return false;
	// Set before the attempt, so that each failing return below counts as tried.
	S.bTried = true;
	Driver.Empty();
	Failure.Empty();
	// Lives until Open returns, by whichever path, and so covers both SDL calls that look for a
	// driver.
	const FQuietStandardError Quiet;
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
	{
		Failure = UTF8_TO_TCHAR(SDL_GetError());
		return false;
	}
	SDL_AudioSpec Wanted{};
	Wanted.freq = SampleRate;
	Wanted.format = AUDIO_S16SYS;
	Wanted.channels = NumChannels;
	Wanted.samples = 1024;
	Wanted.callback = &FState::Callback;
	Wanted.userdata = &S;
	SDL_AudioSpec Obtained{};
	// No changes allowed: SDL converts to whatever the hardware takes.
	S.Device = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Obtained, 0);
	if (!S.Device)
	{
		Failure = UTF8_TO_TCHAR(SDL_GetError());
		// SDL counts initialisations of a subsystem; this one must be given back because Shutdown
		// does so only for an open device.
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		return false;
	}
	const char* Name = SDL_GetCurrentAudioDriver();
	Driver = Name ? UTF8_TO_TCHAR(Name) : TEXT("unknown");
	// SDL opens devices paused; from here on the callback runs.
	SDL_PauseAudioDevice(S.Device, 0);
	return true;
}

uint64 FAudioDevice::Play(USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime)
{
	// Counted before the checks, so that Describe can report requests that could not be heard.
	++Asked;
	USoundWave* Wave = Cast<USoundWave>(Sound);
	if (!IsValid(Wave) || !Open()) return 0;
	FState& S = State();
	FPlayback Playback;
	// Decoding happens before the lock is taken, so a long wave does not hold up the mixing.
	Playback.Samples = S.SamplesOf(*Wave);
	// From the frame nearest the start time.
	Playback.Position = std::max(0.0, std::round(double(StartTime) * SampleRate));
	// A start at or past the end plays nothing and does not count as heard.
	if (Playback.IsOver()) return 0;
	Playback.Id = ++S.LastId;
	Playback.Pitch = std::clamp(PitchMultiplier, LowestPitch, HighestPitch);
	Playback.Volume = std::max(0.0f, VolumeMultiplier);
	SDL_LockAudioDevice(S.Device);
	S.Playing.push_back(std::move(Playback));
	SDL_UnlockAudioDevice(S.Device);
	++Heard;
	return S.LastId;
}

void FAudioDevice::SetPitch(uint64 Playback, float PitchMultiplier)
{
	// Without an open device there is nothing to lock or change. An id that has ended is simply
	// not found.
	if (!Impl || !Impl->Device || Playback == 0) return;
	SDL_LockAudioDevice(Impl->Device);
	for (FPlayback& Playing : Impl->Playing)
	{
		if (Playing.Id == Playback) Playing.Pitch = std::clamp(PitchMultiplier, LowestPitch, HighestPitch);
	}
	SDL_UnlockAudioDevice(Impl->Device);
}

void FAudioDevice::Stop(uint64 Playback)
{
	if (!Impl || !Impl->Device || Playback == 0) return;
	SDL_LockAudioDevice(Impl->Device);
	auto& Playing = Impl->Playing;
	Playing.erase(std::remove_if(Playing.begin(), Playing.end(), [Playback](const FPlayback& P) { return P.Id == Playback; }), Playing.end());
	SDL_UnlockAudioDevice(Impl->Device);
}

int32 FAudioDevice::GetNumPlaying() const
{
	if (!Impl || !Impl->Device) return 0;
	SDL_LockAudioDevice(Impl->Device);
	const int32 Count = static_cast<int32>(Impl->Playing.size());
	SDL_UnlockAudioDevice(Impl->Device);
	return Count;
}

void FAudioDevice::Shutdown()
{
	Asked = 0;
	Heard = 0;
	Driver.Empty();
	Failure.Empty();
	if (!Impl) return;
	if (Impl->Device)
	{
		// Closing ends the callback, which holds a plain pointer to this state; deleting first
		// would leave it reading freed memory.
		SDL_CloseAudioDevice(Impl->Device);
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
	}
	delete Impl;
	// State makes a fresh one when next asked, with bTried false, so Play can open the device
	// again.
	Impl = nullptr;
}

FString FAudioDevice::Describe() const
{
	if (Asked == 0) return FString();
	// Open fills Driver only on success, so a driver name tells that the device opened; otherwise
	// Failure holds SDL's reason.
	if (!Driver.IsEmpty()) return FString::Printf(TEXT("Sounds: %d asked for, %d heard through SDL audio (%ls)\n"), Asked, Heard, *Driver);
	return FString::Printf(TEXT("Sounds: %d asked for, none heard: no audio device (%ls)\n"), Asked, *Failure);
}
