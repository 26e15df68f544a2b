#pragma once

// UKismetSystemLibrary: system calls of the game. URLs are recorded by the
// platform layer and never opened (HAL/PlatformProcess.h); quitting asks
// the engine loop to end (HAL/PlatformMisc.h).

#include "CoreUObject.h"
#include "World/HitResult.h"
#include "World/TraceTypes.h"

class AActor;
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
	// A line trace on the trace type's channel in the context's world,
	// ignoring the listed actors (and the context's own actor with
	// bIgnoreSelf). Debug drawing is not done headless. False without a world.
	static bool LineTraceSingle(const UObject* WorldContextObject, const FVector Start, const FVector End, ETraceTypeQuery TraceChannel,
		bool bTraceComplex, const TArray<AActor*>& ActorsToIgnore, EDrawDebugTrace::Type DrawDebugType, FHitResult& OutHit, bool bIgnoreSelf);
};
