#pragma once

// What the engine would show or play, recorded instead: level opens, sounds,
// camera fades, console commands, window and input-mode changes. Exit
// requests and launched URLs are kept by the platform layer
// (HAL/PlatformMisc.h, HAL/PlatformProcess.h). Tests read the record and
// Reset it between cases.

#include "CoreUObject.h"

class USoundBase;

struct FRecordedLevelOpen
{
	FString LevelName;
	bool bAbsolute = true;
	FString Options;
};

enum class ERecordedSoundEvent : uint8
{
	// UGameplayStatics::PlaySound2D: a new, independent playback.
	Play2D,
	// An audio component started its sound.
	ComponentPlay,
	// An audio component stopped.
	ComponentStop
};

struct FRecordedSound
{
	ERecordedSoundEvent Event = ERecordedSoundEvent::Play2D;
	TWeakObjectPtr<USoundBase> Sound;
	// The sound's object path, kept for sounds that are gone.
	FString SoundPath;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;
	float StartTime = 0.0f;
	// The world's time when it happened.
	float WorldTime = 0.0f;
};

struct FRecordedCameraFade
{
	float FromAlpha = 0.0f;
	float ToAlpha = 0.0f;
	float Duration = 0.0f;
	FLinearColor Color = FLinearColor::Black;
	bool bShouldFadeAudio = false;
	bool bHoldWhenFinished = false;
	float WorldTime = 0.0f;
};

struct FEngineRecord
{
	TArray<FRecordedLevelOpen> LevelOpens;
	TArray<FRecordedSound> Sounds;
	TArray<FRecordedCameraFade> CameraFades;
	// Console commands as given (after any exec function ran).
	TArray<FString> ConsoleCommands;
	// The window's full-screen state after each change (true: full screen).
	TArray<bool> FullscreenChanges;
	// Touch interfaces activated (null ones included, as "None").
	TArray<FString> TouchInterfaces;

	static FEngineRecord& Get();
	void Reset() { *this = FEngineRecord(); }
	// Adds a sound event at the time of the world of WorldContext (0 without one).
	FRecordedSound& RecordSound(ERecordedSoundEvent Event, USoundBase* Sound, const UObject* WorldContext, float VolumeMultiplier = 1.0f,
		float PitchMultiplier = 1.0f, float StartTime = 0.0f);
};
