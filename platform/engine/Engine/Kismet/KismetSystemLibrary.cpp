#include "Kismet/KismetSystemLibrary.h"

#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Kismet/GameplayStatics.h"
#include "World/Engine.h"

DEFINE_UCLASS(UKismetSystemLibrary)

void UKismetSystemLibrary::LaunchURL(const FString& URL)
{
	if (!URL.IsEmpty()) FPlatformProcess::LaunchURL(*URL, nullptr, nullptr);
}

void UKismetSystemLibrary::QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer, EQuitPreference::Type QuitPreference)
{
	APlayerController* Player = SpecificPlayer ? SpecificPlayer : UGameplayStatics::GetPlayerController(WorldContextObject, 0);
	if (QuitPreference == EQuitPreference::Background) return;
	if (Player) Player->ConsoleCommand(TEXT("quit"));
	else FPlatformMisc::RequestExit(false);
}

void UKismetSystemLibrary::ExecuteConsoleCommand(const UObject* WorldContextObject, const FString& Command, APlayerController* SpecificPlayer)
{
	APlayerController* Player = SpecificPlayer ? SpecificPlayer : UGameplayStatics::GetPlayerController(WorldContextObject, 0);
	if (Player) Player->ConsoleCommand(Command);
	else if (GEngine) GEngine->Exec(UEngine::GetWorldFromContextObject(WorldContextObject), *Command);
}
