#pragma once

// Plays a sound file that the scene file names: a WAV or Ogg Vorbis file on
// disk, read and decoded when the path is set.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"

class UAudioComponent;
class USoundWave;

UCLASS()
class UQuarelSoundComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelSoundComponent, UActorComponent)

public:
	// A sound is read and decoded whole into memory, and its path comes from
	// the scene file: larger files, and Ogg Vorbis streams that would decode
	// to more sample data, are refused before anything is allocated.
	static constexpr int64 MaxSoundFileSize = 256ll * 1024 * 1024;
	static constexpr int64 MaxPCMDataSize = 512ll * 1024 * 1024;

	UQuarelSoundComponent();

	virtual void BeginPlay() override;

	// Loads the file into the sound wave. A relative path is taken relative
	// to SceneFolder (the folder of the scene file that names it) when given.
	// A file that cannot be read or is neither WAV nor Ogg Vorbis leaves the
	// wave as it was.
	void SetFilePath(FString Path, const FString& SceneFolder = FString());
	const FString& GetFilePath() const { return FilePath; }

	// Starts a new, independent non-spatial playback of the wave; loop is not read.
	UFUNCTION()
	void Play(bool loop);
	UFUNCTION()
	void Pause();
	UFUNCTION()
	void Stop();
	UFUNCTION()
	void UnPause();

	UPROPERTY()
	USoundWave* sw = nullptr;
	UPROPERTY(Instanced)
	UAudioComponent* ac = nullptr;

private:
	bool LoadWave(const TArray<uint8>& Bytes);
	bool LoadOggVorbis(const TArray<uint8>& Bytes);
	// The wave's source file becomes the whole file.
	void ReplaceRawData(const TArray<uint8>& Bytes);
	// A fresh sample buffer of Size bytes; the previous one is released.
	uint8* AllocatePCMData(int32 Size);

	FString FilePath;
};
