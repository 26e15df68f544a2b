/*
 * Appends sound events to one process-wide record created on first use, copying path and time so
 * that an entry stays readable after its sound and world are gone.
 */
#include "World/EngineRecord.h"

#include "Sound/SoundBase.h"
#include "World/World.h"

FEngineRecord& FEngineRecord::Get()
{
	static FEngineRecord Record;
	return Record;
}

FRecordedSound& FEngineRecord::RecordSound(
	ERecordedSoundEvent Event, USoundBase* Sound, const UObject* WorldContext, float VolumeMultiplier, float PitchMultiplier, float StartTime)
{
	// The returned reference points into the array, so another recorded sound may invalidate it.
	FRecordedSound& Entry = Sounds[Sounds.AddDefaulted()];
	Entry.Event = Event;
	Entry.Sound = Sound;
	Entry.SoundPath = IsValid(Sound) ? Sound->GetPathName() : FString();
	Entry.VolumeMultiplier = VolumeMultiplier;
	Entry.PitchMultiplier = PitchMultiplier;
	Entry.StartTime = StartTime;
	const UWorld* World = IsValid(WorldContext) ? WorldContext->GetWorld() : nullptr;
	Entry.WorldTime = World ? World->GetTimeSeconds() : 0.0f;
	return Entry;
}
