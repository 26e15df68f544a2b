/*
 * Gives gameplay code static helpers to change level, start sounds, find a player's objects and
 * read URL options. Player lookups share one path: the context object leads to a world, the world
 * to its controllers, and the pawn or camera manager is read from the controller found, with null
 * handed back when a step fails. Option lookups split the string into parts and each part into key
 * and value. Level opens and 2D sounds are written to FEngineRecord before the engine or audio
 * device is asked to act.
 */
#include "Kismet/GameplayStatics.h"

#include "Components/AudioComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "Sound/AudioDevice.h"
#include "Sound/SoundBase.h"
#include "World/Engine.h"
#include "World/EngineRecord.h"
#include "World/EngineUtils.h"

DEFINE_UCLASS(UGameplayStatics)

namespace
{
// IsValid turns away null and objects being destroyed, so the engine lookup gets a live object and
// callers have a single null result to test.
UWorld* WorldOf(const UObject* WorldContextObject)
{
	return IsValid(WorldContextObject) ? UEngine::GetWorldFromContextObject(WorldContextObject) : nullptr;
}

// The options one by one: the parts between "?"s.
TArray<FString> SplitOptions(const FString& Options)
{
	TArray<FString> Parts;
	Options.ParseIntoArray(Parts, TEXT("?"), true);
	return Parts;
}
}

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute, FString Options)
{
	FRecordedLevelOpen Open;
	Open.LevelName = LevelName.ToString();
	Open.bAbsolute = bAbsolute;
	Open.Options = Options;
	// The request is recorded before the checks below, so an open without an engine or with the
	// name None still shows up in the record but causes no travel.
	FEngineRecord::Get().LevelOpens.Add(Open);
	if (!GEngine || LevelName.IsNone()) return;
	(void)WorldContextObject;
	FString URL = LevelName.ToString();
	// "Arena" with "Mode=2" or "?Mode=2" both travel to "Arena?Mode=2". bAbsolute is kept in the
	// record and does not change the URL.
	if (!Options.IsEmpty()) URL += Options.StartsWith(TEXT("?")) ? Options : FString(TEXT("?")) + Options;
	GEngine->SetClientTravel(URL);
}

void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier,
	float StartTime, USoundConcurrency* /*ConcurrencySettings*/, AActor* /*OwningActor*/)
{
	if (!IsValid(Sound)) return;
	FEngineRecord::Get().RecordSound(ERecordedSoundEvent::Play2D, Sound, WorldContextObject, VolumeMultiplier, PitchMultiplier, StartTime);
	FAudioDevice::Get().Play(Sound, VolumeMultiplier, PitchMultiplier, StartTime);
}

UAudioComponent* UGameplayStatics::SpawnSoundAttached(USoundBase* Sound, USceneComponent* AttachToComponent, FName AttachPointName, FVector Location,
	FRotator Rotation, EAttachLocation::Type LocationType, bool bStopWhenAttachedToDestroyed, float VolumeMultiplier, float PitchMultiplier,
	float StartTime, USoundAttenuation* /*AttenuationSettings*/, USoundConcurrency* /*ConcurrencySettings*/, bool bAutoDestroy)
{
	if (!IsValid(Sound) || !IsValid(AttachToComponent)) return nullptr;
	AActor* Owner = AttachToComponent->GetOwner();
	// The attached component's actor becomes the outer; a component without an owner serves as the
	// outer itself.
	UAudioComponent* Audio = NewObject<UAudioComponent>(Owner ? static_cast<UObject*>(Owner) : AttachToComponent);
	// Automatic activation is off so that the sound starts through the explicit Play below, which
	// carries StartTime. The settings and the attachment are in place before the component is
	// registered.
	Audio->bAutoActivate = false;
	Audio->bAutoDestroy = bAutoDestroy;
	Audio->bStopWhenOwnerDestroyed = bStopWhenAttachedToDestroyed;
	Audio->VolumeMultiplier = VolumeMultiplier;
	Audio->PitchMultiplier = PitchMultiplier;
	Audio->SetSound(Sound);
	const FAttachmentTransformRules Rules = LocationType == EAttachLocation::KeepWorldPosition ? FAttachmentTransformRules::KeepWorldTransform
																							   : FAttachmentTransformRules::KeepRelativeTransform;
	Audio->AttachToComponent(AttachToComponent, Rules, AttachPointName);
	// Location and Rotation are read in the space the attachment rule kept: world space for
	// KeepWorldPosition, otherwise an offset from the attach parent.
	if (LocationType == EAttachLocation::KeepWorldPosition)
		Audio->SetWorldLocationAndRotation(Location, Rotation);
	else
		Audio->SetRelativeLocationAndRotation(Location, Rotation);
	Audio->RegisterComponent();
	Audio->Play(StartTime);
	return Audio;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	const UWorld* World = WorldOf(WorldContextObject);
	if (!World) return nullptr;
	const TArray<APlayerController*> Controllers = World->GetPlayerControllers();
	// The index check covers negative numbers and indices past the last controller; both give
	// null.
	return Controllers.IsValidIndex(PlayerIndex) ? Controllers[PlayerIndex] : nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
	return Controller ? Controller->GetPawn() : nullptr;
}

APlayerCameraManager* UGameplayStatics::GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex)
{
	const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
	return Controller ? Controller->PlayerCameraManager : nullptr;
}

bool UGameplayStatics::DeprojectScreenToWorld(
	APlayerController const* Player, const FVector2D& ScreenPosition, FVector& WorldPosition, FVector& WorldDirection)
{
	if (!IsValid(Player)) return false;
	return Player->DeprojectScreenPositionToWorld(ScreenPosition.X, ScreenPosition.Y, WorldPosition, WorldDirection);
}

void UGameplayStatics::GetKeyValue(const FString& Pair, FString& Key, FString& Value)
{
	int32 Equals = INDEX_NONE;
	// The split is at the first "=", so "Name=a=b" gives the key "Name" and the value "a=b". A
	// bare key gets an empty value.
	if (Pair.FindChar(TEXT('='), Equals))
	{
		Key = Pair.Left(Equals);
		Value = Pair.Mid(Equals + 1);
	}
	else
	{
		Key = Pair;
		Value.Empty();
	}
}

FString UGameplayStatics::ParseOption(FString Options, const FString& Key)
{
	for (const FString& Pair : SplitOptions(Options))
	{
		FString PairKey, Value;
		GetKeyValue(Pair, PairKey, Value);
		// The first matching key wins when one is repeated. A missing key and a key without a
		// value both return an empty string; HasOption tells them apart.
		if (PairKey.Equals(Key, ESearchCase::IgnoreCase)) return Value;
	}
	return FString();
}

bool UGameplayStatics::HasOption(FString Options, const FString& InKey)
{
	for (const FString& Pair : SplitOptions(Options))
	{
		FString PairKey, Value;
		GetKeyValue(Pair, PairKey, Value);
		if (PairKey.Equals(InKey, ESearchCase::IgnoreCase)) return true;
	}
	return false;
}

int32 UGameplayStatics::GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue)
{
	if (!HasOption(Options, Key)) return DefaultValue;
	const FString Value = ParseOption(Options, Key);
	// With "?Lives=3?Debug", "Lives" gives 3 while "Debug" has no value and gives the default.
	// Text that does not start with a number becomes 0, not the default.
	return Value.IsEmpty() ? DefaultValue : FCString::Atoi(*Value);
}

FString UGameplayStatics::GetPlatformName()
{
	return TEXT("Linux");
}
