/*
 * Carries a level from request to play: a travel request is stored as a string, the next tick
 * turns it into a load, and the same tick then advances the resulting world. Level entries are
 * loosely typed JSON, so the helpers fall back to defaults instead of failing the load. Teardown
 * on travel and on exit follows one order: end play, drop the pointers to the world and its
 * controller, flush the render thread, collect garbage. Code that needs the viewport or local
 * player calls Init first, which may run repeatedly.
 */
#include "World/Engine.h"

#include "Content/ContentManifest.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/LightComponent.h"
#include "Components/SkyLightComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Rendering/RenderingThread.h"
#include "World/World.h"

#include <nlohmann/json.hpp>

DEFINE_UCLASS(UEngine)

UEngine* GEngine = nullptr;

namespace
{
FString JsonString(const nlohmann::json& Object, const char* Key)
{
	const auto It = Object.find(Key);
	return It != Object.end() && It->is_string() ? FString(It->get<std::string>().c_str()) : FString();
}

// Out is written only once all three elements have proved numeric, so [1, "a", 3] returns false
// and leaves the caller's default whole.
bool JsonVector(const nlohmann::json& Object, const char* Key, FVector& Out)
{
	const auto It = Object.find(Key);
	if (It == Object.end() || !It->is_array() || It->size() != 3) return false;
	for (const auto& Element : *It)
	{
		if (!Element.is_number()) return false;
	}
	Out = FVector((*It)[0].get<float>(), (*It)[1].get<float>(), (*It)[2].get<float>());
	return true;
}

// A class named by the level: "DirectionalLight", "/Script/Engine.DirectionalLight" or a blueprint path.
UClass* ResolveActorClass(const FString& Name)
{
	if (Name.StartsWith(TEXT("/Game/"), ESearchCase::CaseSensitive)) return StaticLoadClass(nullptr, nullptr, *Name);
	FString ClassName = Name;
	if (Name.StartsWith(TEXT("/Script/"), ESearchCase::CaseSensitive))
	{
		// "/Script/Engine.DirectionalLight" splits at the dot, leaving "DirectionalLight" as the
		// name to find.
		FString Package;
		Name.Split(TEXT("."), &Package, &ClassName);
	}
	return UClass::FindClass(FName(ClassName));
}

// A setting takes effect only when its JSON type matches and the actor is of a class that has it;
// otherwise it is ignored and the actor keeps its own value.
void ApplyLevelSettings(AActor* Actor, const nlohmann::json& Entry)
{
	const auto Number = [&Entry](const char* Key, float& Out) {
		const auto It = Entry.find(Key);
		if (It == Entry.end() || !It->is_number()) return false;
		Out = It->get<float>();
		return true;
	};
	const auto Flag = [&Entry](const char* Key, bool& Out) {
		const auto It = Entry.find(Key);
		if (It == Entry.end() || !It->is_boolean()) return false;
		Out = It->get<bool>();
		return true;
	};
	float Value = 0.0f;
	bool bFlag = false;
	if (Number("intensity", Value))
	{
		if (ALight* Light = Cast<ALight>(Actor); Light && Light->GetLightComponent()) Light->GetLightComponent()->SetIntensity(Value);
		if (ASkyLight* Sky = Cast<ASkyLight>(Actor); Sky && Sky->GetLightComponent()) Sky->GetLightComponent()->SetIntensity(Value);
	}
	if (Number("fogDensity", Value))
	{
		if (AExponentialHeightFog* Fog = Cast<AExponentialHeightFog>(Actor); Fog && Fog->GetComponent()) Fog->GetComponent()->SetFogDensity(Value);
	}
	if (Flag("visible", bFlag) && Actor->GetRootComponent()) Actor->GetRootComponent()->SetVisibility(bFlag, true);
	if (Flag("unbound", bFlag))
	{
		if (APostProcessVolume* Volume = Cast<APostProcessVolume>(Actor)) Volume->bUnbound = bFlag;
	}
}
}

UEngine::UEngine() = default;

void UEngine::Init()
{
	// Rooting keeps the engine, which owns the viewport and player made below, out of garbage
	// collection.
	AddToRoot();
	if (!GameViewport) GameViewport = NewObject<UGameViewportClient>(this, TEXT("GameViewport"));
	if (!LocalPlayer)
	{
		LocalPlayer = NewObject<ULocalPlayer>(this, TEXT("LocalPlayer"));
		LocalPlayer->ViewportClient = GameViewport;
	}
}

void UEngine::PreExit()
{
	if (World)
	{
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		World = nullptr;
	}
	// A travel still waiting is dropped, so it cannot bring up a level after shutdown.
	PendingTravelURL.Empty();
	if (LocalPlayer) LocalPlayer->PlayerController = nullptr;
	// Render work queued by the level runs before its objects are freed.
	FlushRenderingCommands();
	CollectGarbage();
}

// The local player's controller for InWorld wins; the world's own first controller is the
// fallback.
APlayerController* UEngine::GetFirstLocalPlayerController(const UWorld* InWorld) const
{
	if (LocalPlayer)
	{
		if (APlayerController* Controller = LocalPlayer->GetPlayerController(InWorld)) return Controller;
	}
	return InWorld ? InWorld->GetFirstPlayerController() : nullptr;
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object)
{
	return Object ? Object->GetWorld() : nullptr;
}

// One request is held at a time: a later call before the next tick replaces the earlier one, and
// an empty URL cancels it.
void UEngine::SetClientTravel(const FString& NextURL)
{
	PendingTravelURL = NextURL;
}

bool UEngine::LoadMap(const FURL& URL, FString& Error)
{
	Init();
	// The lookup precedes the teardown because a bad map name must not cost the player the running
	// level.
	const FContentAsset* Asset = FContentManifest::Get().FindAsset(URL.Map);
	if (!Asset || Asset->Kind != TEXT("World"))
	{
		// The current level stays.
		Error = FString(TEXT("no level named ")) + URL.Map;
		return false;
	}

	if (World)
	{
		World->EndPlayAndCleanup(EEndPlayReason::LevelTransition);
		World->MarkPendingKill();
		World = nullptr;
		// Init above guarantees a local player here. Its controller belongs to the old world, so
		// the pointer goes before the collection.
		LocalPlayer->PlayerController = nullptr;
		FlushRenderingCommands();
		CollectGarbage();
	}
	World = NewObject<UWorld>(GetTransientPackage(), FName(Asset->AssetName));
	FURL LevelURL = URL;
	// From here on the map goes by its manifest package name, while the options of the request are
	// kept.
	LevelURL.Map = Asset->PackageName;

	// The level's own actors, named as the level names them.
	const nlohmann::json& Properties = Asset->GetProperties();
	const auto Actors = Properties.find("actors");
	if (Actors != Properties.end() && Actors->is_array())
	{
		for (const auto& Entry : *Actors)
		{
			// A malformed entry or unknown class skips that actor alone; the rest of the level
			// still loads.
			if (!Entry.is_object()) continue;
			UClass* Class = ResolveActorClass(JsonString(Entry, "class"));
			if (!Class) continue;
			FActorSpawnParameters Parameters;
			Parameters.Name = FName(JsonString(Entry, "name"));
			FVector Location = FVector::ZeroVector;
			FVector Rotation = FVector::ZeroVector;
			JsonVector(Entry, "location", Location);
			JsonVector(Entry, "rotation", Rotation);
			const FRotator Rotator(Rotation.X, Rotation.Y, Rotation.Z);
			// Settings are applied before actors are initialised and play begins, so both steps
			// already see the level's values.
			if (AActor* Actor = World->SpawnActor(Class, &Location, &Rotator, Parameters)) ApplyLevelSettings(Actor, Entry);
		}
	}

	// The game mode has to exist before the login below can ask for it, and the login comes before
	// BeginPlay so that the controller is there when play starts. If Login returns null, play
	// begins without one.
	World->SetGameMode(LevelURL);
	World->InitializeActorsForPlay(LevelURL);
	if (AGameModeBase* GameMode = World->GetAuthGameMode())
	{
		FString LoginError;
		if (APlayerController* Controller = GameMode->Login(LocalPlayer, LevelURL.OptionsString(), LoginError))
		{
			Controller->SetPlayer(LocalPlayer);
			GameMode->PostLogin(Controller);
		}
	}
	World->BeginPlay();
	return true;
}

void UEngine::Tick(float DeltaSeconds)
{
	if (!PendingTravelURL.IsEmpty())
	{
		const FURL Next(PendingTravelURL);
		// Cleared before the load: a travel requested while the level starts then survives until
		// the next tick, and a failed load is not retried every frame.
		PendingTravelURL.Empty();
		FString Error;
		LoadMap(Next, Error);
	}
	if (World) World->Tick(LEVELTICK_All, DeltaSeconds);
	// A collection runs between frames, once the render work that may still
	// read the freed objects is done. Without one, objects a long run marks
	// (replaced materials, destroyed actors) would stay until the level ends.
	TimeSinceLastCollection += DeltaSeconds;
	const bool bRequested = World && World->ConsumeGarbageCollectionRequest();
	// At 60 frames a second the default interval of 61.1 seconds is about 3,666 ticks; reaching
	// the limit of pending objects makes the collection due sooner. Without a world nothing is
	// collected here, but the time keeps adding up.
	const bool bDue = TimeSinceLastCollection >= TimeBetweenPurgingPendingKillObjects || GetNumObjectsPendingCollection() >= MaxPendingKillObjects;
	if (bRequested || (World && bDue))
	{
		FlushRenderingCommands();
		CollectGarbage();
		TimeSinceLastCollection = 0.0f;
	}
}

bool UEngine::Exec(UWorld* /*InWorld*/, const TCHAR* Cmd)
{
	FString Command = FString(Cmd ? Cmd : TEXT("")).TrimStartAndEnd();
	// Word starts as the whole command, which covers a command without a space to split at.
	FString Word = Command;
	FString Rest;
	Command.Split(TEXT(" "), &Word, &Rest);
	if (Word.Equals(TEXT("QUIT"), ESearchCase::IgnoreCase) || Word.Equals(TEXT("EXIT"), ESearchCase::IgnoreCase))
	{
		FPlatformMisc::RequestExit(false);
		return true;
	}
	if (Word.Equals(TEXT("FULLSCREEN"), ESearchCase::IgnoreCase))
	{
		// The command may arrive before any level was loaded, when no viewport exists yet.
		Init();
		GameViewport->SetFullscreen(!GameViewport->IsFullscreen());
		return true;
	}
	return false;
}
