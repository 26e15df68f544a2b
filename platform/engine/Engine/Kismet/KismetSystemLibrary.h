#pragma once

// UKismetSystemLibrary: system calls of the game. URLs are recorded by the
// platform layer and never opened (HAL/PlatformProcess.h); quitting asks
// the engine loop to end (HAL/PlatformMisc.h).

#include "CoreUObject.h"

class APlayerController;

namespace EQuitPreference
{
enum Type
{
	Quit,
	Background
};
}

UCLASS()
class UKismetSystemLibrary : public UObject
{
	GENERATED_BODY(UKismetSystemLibrary, UObject)

public:
	static void LaunchURL(const FString& URL);
	static bool CanLaunchURL(const FString& URL) { return !URL.IsEmpty(); }
	// Runs the console command "quit" for the player (the first one when none is given).
	static void QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer, EQuitPreference::Type QuitPreference);
	static void ExecuteConsoleCommand(const UObject* WorldContextObject, const FString& Command, APlayerController* SpecificPlayer = nullptr);
	static FString GetPlatformUserName() { return TEXT("Player"); }
};
