#pragma once

// UGameplayStatics: the game's common calls. World-context arguments are
// any object of the world meant (an actor, a component, the world itself).
//
// Options strings are URL options, "?Key=Value?Key2?Key3=Value3"
// (see FURL): ParseOption gives a key's value, HasOption whether the key is
// there, GetIntOption its value as a number. Keys compare without regard to
// case; the value is everything after the first "=" up to the next "?".

#include "CoreUObject.h"

class AActor;
class ACharacter;
class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerCameraManager;
class APlayerController;
class UAudioComponent;
class USceneComponent;
class USoundAttenuation;
class USoundBase;
class USoundConcurrency;

namespace EAttachLocation
{
enum Type : uint8
{
	KeepRelativeOffset,
	KeepWorldPosition,
	SnapToTarget,
	SnapToTargetIncludingScale
};
}

UCLASS()
class UGameplayStatics : public UObject
{
	GENERATED_BODY(UGameplayStatics, UObject)

public:
	// Levels: the travel is recorded (World/EngineRecord.h) and takes effect
	// at the start of the next engine frame. Options become the new level's
	// URL options (a leading "?" is added when missing).
	static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true, FString Options = FString());

	// Sounds: recorded; a null sound plays nothing.
	static void PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.0f, float PitchMultiplier = 1.0f,
		float StartTime = 0.0f, USoundConcurrency* ConcurrencySettings = nullptr, AActor* OwningActor = nullptr);

	// A new audio component of the sound under AttachToComponent, playing
	// (null for a null sound or component).
	static UAudioComponent* SpawnSoundAttached(USoundBase* Sound, USceneComponent* AttachToComponent, FName AttachPointName = NAME_None,
		FVector Location = FVector::ZeroVector, FRotator Rotation = FRotator::ZeroRotator,
		EAttachLocation::Type LocationType = EAttachLocation::KeepRelativeOffset, bool bStopWhenAttachedToDestroyed = false,
		float VolumeMultiplier = 1.0f, float PitchMultiplier = 1.0f, float StartTime = 0.0f, USoundAttenuation* AttenuationSettings = nullptr,
		USoundConcurrency* ConcurrencySettings = nullptr, bool bAutoDestroy = true);

	// Players (index 0 is the local player).
	static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
	static APlayerCameraManager* GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex);

	// Screen and world (pixels from the top left of the viewport).
	static bool DeprojectScreenToWorld(
		APlayerController const* Player, const FVector2D& ScreenPosition, FVector& WorldPosition, FVector& WorldDirection);

	// Options strings (see the top).
	static FString ParseOption(FString Options, const FString& Key);
	static bool HasOption(FString Options, const FString& InKey);
	static int32 GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue);
	// Splits "Key=Value" (or a bare "Key") into its parts.
	static void GetKeyValue(const FString& Pair, FString& Key, FString& Value);

	// The platform the program runs on ("Linux" here).
	static FString GetPlatformName();
};
