/*
 * Runs a line trace for gameplay code by finding the context's world, turning the ignore list and
 * flags into query parameters and passing them to the world's channel trace. Without a world it
 * returns early and leaves OutHit as the caller had it.
 */
#include "Kismet/KismetSystemLibrary.h"

#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Kismet/GameplayStatics.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(UKismetSystemLibrary)

bool UKismetSystemLibrary::LineTraceSingle(const UObject* WorldContextObject, const FVector Start, const FVector End, ETraceTypeQuery TraceChannel,
	bool bTraceComplex, const TArray<AActor*>& ActorsToIgnore, EDrawDebugTrace::Type /*DrawDebugType*/, FHitResult& OutHit, bool bIgnoreSelf)
{
	UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject);
	if (!World) return false;
	FCollisionQueryParams Params(FName(TEXT("LineTraceSingle")), bTraceComplex);
	Params.AddIgnoredActors(ActorsToIgnore);
	if (bIgnoreSelf)
	{
		const AActor* Self = Cast<AActor>(const_cast<UObject*>(WorldContextObject));
		// The context may be a component rather than an actor, in which case its direct outer is
		// tried as the actor to ignore.
		if (!Self && WorldContextObject) Self = Cast<AActor>(WorldContextObject->GetOuter());
		if (Self) Params.AddIgnoredActor(Self);
	}
	return World->LineTraceSingleByChannel(OutHit, Start, End, UEngineTypes::ConvertToCollisionChannel(TraceChannel), Params);
}
