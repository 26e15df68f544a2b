#pragma once

// UAudioComponent: plays one sound asset. Headless, Play and Stop are
// recorded (World/EngineRecord.h) and the component counts as playing from
// Play until Stop or until the sound's duration has passed.

#include "Components/SceneComponent.h"

class USoundBase;

UCLASS()
class UAudioComponent : public USceneComponent
{
	GENERATED_BODY(UAudioComponent, USceneComponent)

public:
	UAudioComponent();
	explicit UAudioComponent(const FObjectInitializer& ObjectInitializer) : UAudioComponent() { (void)ObjectInitializer; }
	UAudioComponent(const UAudioComponent& Other);

	USoundBase* Sound = nullptr;
	bool bIsUISound = false;
	bool bIsMusic = false;
	bool bAutoDestroy = false;
	bool bStopWhenOwnerDestroyed = true;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;

	// Stops what plays and takes the new sound.
	void SetSound(USoundBase* NewSound);
	virtual void Play(float StartTime = 0.0f);
	virtual void Stop();
	bool IsPlaying() const;
	// Also what is heard of a playing sound, from now on.
	void SetPitchMultiplier(float NewPitchMultiplier);

	void Activate(bool bReset = false) override;
	void Deactivate() override;
	void OnUnregister() override;
	// An auto-destroying component is destroyed once its sound has ended.
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	bool bPlaying = false;
	float PlayStartWorldTime = 0.0f;
	float PlayStartOffset = 0.0f;
	// What the audio device plays for it (0: nothing heard).
	uint64 Playback = 0;
};
