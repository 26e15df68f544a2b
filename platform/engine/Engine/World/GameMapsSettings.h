#pragma once

// Project settings of maps: the map the game starts with and the game mode
// class of each map. Which game mode a level runs is configuration, not
// code: it comes from the content manifest's project section,
//   "defaultMap": "/Game/Maps/BasicLevel",
//   "gameMode": "/Script/<Module>.<Class>"          (the global default),
//   "gameModes": {"/Game/Maps/BasicLevel": "/Script/<Module>.<Class>"},
// or from the setters (a program's start-up, tests), which take precedence.

#include "CoreUObject.h"

UCLASS()
class UGameMapsSettings : public UObject
{
	GENERATED_BODY(UGameMapsSettings, UObject)

public:
	static FString GetGameDefaultMap();
	// The game mode of a map ("/Game/Maps/BasicLevel" or just "BasicLevel"):
	// the map's own setting, else the global default, else null.
	static UClass* GetGameModeForMapName(const FString& MapPath);
	static void SetGameModeForMap(const FString& MapPath, UClass* GameModeClass);
	static UClass* GetGlobalDefaultGameMode();
	static void SetGlobalDefaultGameMode(UClass* GameModeClass);
	// Forgets what the setters set (back to the manifest's settings).
	static void ResetOverrides();
};
