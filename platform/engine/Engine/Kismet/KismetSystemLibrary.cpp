#include "Kismet/KismetSystemLibrary.h"

#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Kismet/GameplayStatics.h"
#include "World/Engine.h"
#include "World/World.h"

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

bool UKismetSystemLibrary::LineTraceSingle(const UObject* WorldContextObject, const FVector Start, const FVector End,
	ETraceTypeQuery TraceChannel, bool bTraceComplex, const TArray<AActor*>& ActorsToIgnore,
	EDrawDebugTrace::Type /*DrawDebugType*/, FHitResult& OutHit, bool bIgnoreSelf)
{
	UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject);
	if (!World) return false;
	FCollisionQueryParams Params(FName(TEXT("LineTraceSingle")), bTraceComplex);
	Params.AddIgnoredActors(ActorsToIgnore);
	if (bIgnoreSelf)
	{
		const AActor* Self = Cast<AActor>(const_cast<UObject*>(WorldContextObject));
		if (!Self && WorldContextObject) Self = Cast<AActor>(WorldContextObject->GetOuter());
		if (Self) Params.AddIgnoredActor(Self);
	}
	return World->LineTraceSingleByChannel(OutHit, Start, End, UEngineTypes::ConvertToCollisionChannel(TraceChannel), Params);
}
