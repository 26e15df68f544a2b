/*
 * Plays one sound through the audio device and records its starts and stops. Play stores the
 * device's handle, the world time and the start offset; IsPlaying works out from these whether the
 * sound's length has passed. bPlaying therefore stays set after the sound has run out, until Stop
 * clears it. Activation and deactivation lead into Play and Stop, which in turn set the active
 * state.
 */
#include "Components/AudioComponent.h"

#include "Sound/AudioDevice.h"
#include "Sound/SoundBase.h"
#include "World/EngineRecord.h"
#include "World/World.h"

DEFINE_UCLASS(UAudioComponent)

UAudioComponent::UAudioComponent()
{
	bAutoActivate = true;
	PrimaryComponentTick.bCanEverTick = true;
}

void UAudioComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// bPlaying set while IsPlaying is false means a started sound has run out or its asset is no
	// longer valid; a component that never played is left alone.
	if (bAutoDestroy && bPlaying && !IsPlaying())
	{
		Stop();
		DestroyComponent();
	}
}

// Playback state is left at its defaults, so a copy starts silent and does not share the
// original's device handle.
UAudioComponent::UAudioComponent(const UAudioComponent& Other)
	: USceneComponent(Other), Sound(Other.Sound), bIsUISound(Other.bIsUISound), bIsMusic(Other.bIsMusic), bAutoDestroy(Other.bAutoDestroy),
	  bStopWhenOwnerDestroyed(Other.bStopWhenOwnerDestroyed), VolumeMultiplier(Other.VolumeMultiplier), PitchMultiplier(Other.PitchMultiplier)
{
}

void UAudioComponent::SetSound(USoundBase* NewSound)
{
	const bool bWasPlaying = IsPlaying();
	// Stopping before the swap makes the stop record name the old sound. The new one waits for a
	// call to Play.
	if (bWasPlaying) Stop();
	Sound = NewSound;
}

void UAudioComponent::Play(float StartTime)
{
	if (bPlaying) Stop();
	if (!IsValid(Sound)) return;
	const FRecordedSound& Entry =
		FEngineRecord::Get().RecordSound(ERecordedSoundEvent::ComponentPlay, Sound, this, VolumeMultiplier, PitchMultiplier, StartTime);
	// Set before SetActive, so that an Activate reached from there does not start the sound again.
	bPlaying = true;
	Playback = FAudioDevice::Get().Play(Sound, VolumeMultiplier, PitchMultiplier, StartTime);
	PlayStartWorldTime = Entry.WorldTime;
	PlayStartOffset = StartTime;
	SetActive(true);
}

void UAudioComponent::SetPitchMultiplier(float NewPitchMultiplier)
{
	PitchMultiplier = NewPitchMultiplier;
	FAudioDevice::Get().SetPitch(Playback, NewPitchMultiplier);
}

void UAudioComponent::Stop()
{
	if (!bPlaying) return;
	// Cleared before SetActive(false), so that a Deactivate reached from there does not call Stop
	// again.
	bPlaying = false;
	FAudioDevice::Get().Stop(Playback);
	Playback = 0;
	FEngineRecord::Get().RecordSound(ERecordedSoundEvent::ComponentStop, Sound, this);
	SetActive(false);
}

bool UAudioComponent::IsPlaying() const
{
	if (!bPlaying || !IsValid(Sound)) return false;
	const UWorld* MyWorld = GetWorld();
	const float Duration = const_cast<USoundBase*>(Sound)->GetDuration();
	// A sound without a known length plays until stopped.
	if (!MyWorld || Duration <= 0.0f) return true;
	// A 3 second sound at pitch 2 lasts 1.5 seconds; started at offset 0.5 it counts as ended 1
	// second after Play. The lower bound on pitch avoids a division by zero.
	return MyWorld->GetTimeSeconds() - PlayStartWorldTime + PlayStartOffset < Duration / FMath::Max(PitchMultiplier, SMALL_NUMBER);
}

void UAudioComponent::Activate(bool bReset)
{
	// Auto-activation with a sound plays it, as the engine does on registration.
	const bool bStart = (bReset || !IsActive()) && !bPlaying && IsRegistered() && IsValid(Sound);
	Super::Activate(bReset);
	if (bStart) Play();
}

void UAudioComponent::Deactivate()
{
	if (bPlaying) Stop();
	Super::Deactivate();
}

void UAudioComponent::OnUnregister()
{
	if (bPlaying) Stop();
	Super::OnUnregister();
}
