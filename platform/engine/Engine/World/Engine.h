#pragma once

// UEngine: the game engine of the process (GEngine): the game viewport and
// local player, the world being played, level travel and console commands.
//
// Opening a level (UGameplayStatics::OpenLevel) is recorded and takes
// effect at the start of the next engine Tick: LoadMap tears the old world
// down (EndPlay with LevelTransition, everything destroyed and collected)
// and builds the new one: the level's actors from the content manifest, the
// game mode with InitGame, actor initialisation (the game state), the local
// player's controller and HUD, then BeginPlay through the game mode's StartPlay.
//
// A level is a "World" asset of the manifest with its actors in order:
//   {"name": "TheSun", "class": "DirectionalLight", "location": [x, y, z],
//    "rotation": [pitch, yaw, roll], "intensity": 3.141, "visible": true, ...}
// The class is a native class name (without its prefix letter), a
// "/Script/..." path or a blueprint asset. Known settings: "intensity"
// (lights and sky lights), "fogDensity" (height fog), "visible" (the root
// and what hangs below it), "unbound" (post-process volumes).

#include "CoreUObject.h"
#include "World/Url.h"

class APlayerController;
class IHeadMountedDisplay;
class UGameUserSettings;
class UGameViewportClient;
class ULocalPlayer;
class UWorld;

UCLASS()
class UEngine : public UObject
{
	GENERATED_BODY(UEngine, UObject)

public:
	UEngine();

	UGameViewportClient* GameViewport = nullptr;
	// The head-mounted display in use; empty without one (the HeadMountedDisplay module sets it).
	TSharedPtr<IHeadMountedDisplay, ESPMode::ThreadSafe> HMDDevice;

	// Stops using the head-mounted display.
	void ShutdownHMD() { HMDDevice.Reset(); }

	// Makes the viewport and the local player (once).
	virtual void Init();
	// Ends play, destroys the world and collects every object marked for destruction.
	virtual void PreExit();

	UWorld* GetGameWorld() const { return World; }
	UWorld* GetWorld() const override { return World; }
	ULocalPlayer* GetFirstGamePlayer() const { return LocalPlayer; }
	APlayerController* GetFirstLocalPlayerController(const UWorld* InWorld) const;
	// The world an object belongs to (for world-context arguments); null when it has none.
	static UWorld* GetWorldFromContextObject(const UObject* Object);

	// Level travel. The URL is "Map?Option?Option" (see FURL).
	void SetClientTravel(const FString& NextURL);
	// Loads the map of URL now; false (and no world) when the map is not in the content.
	bool LoadMap(const FURL& URL, FString& Error);
	// Starts the pending travel, then ticks the world; between frames it
	// collects garbage when the world asked for it, when
	// TimeBetweenPurgingPendingKillObjects of game time have passed since
	// the last collection, or when MaxPendingKillObjects objects wait for one.
	virtual void Tick(float DeltaSeconds);

	// Game seconds between collections made on the engine's own.
	float TimeBetweenPurgingPendingKillObjects = 61.1f;
	// Objects marked for destruction that make a collection due at once:
	// a run that replaces objects every frame stays within a few of these.
	int32 MaxPendingKillObjects = 1000;

	// Console commands of the engine: "QUIT"/"EXIT" request an exit, "FULLSCREEN"
	// toggles full screen. True when the command was one of them.
	virtual bool Exec(UWorld* InWorld, const TCHAR* Cmd);

	// A message on screen (development builds); headless, recorded in World/OnScreenDebugMessages.h.
	void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop = true,
		const FVector2D& TextScale = FVector2D::UnitVector);

private:
	UWorld* World = nullptr;
	ULocalPlayer* LocalPlayer = nullptr;
	UGameUserSettings* GameUserSettings = nullptr;
	FString PendingTravelURL;
	float TimeSinceLastCollection = 0.0f;
};

// The engine of the process; null until the engine loop (or a test) makes one.
extern UEngine* GEngine;
