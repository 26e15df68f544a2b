#pragma once

// Base of the in-world GUI actors that the interaction handler feeds with
// its GUI trace: whether the actor takes hits, the hits themselves, press and
// release, and the dwell progress of gaze interaction. The base takes none.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "World/HitResult.h"

UCLASS()
class AQuarelGUIActor : public AActor
{
	GENERATED_BODY(AQuarelGUIActor, AActor)

public:
	virtual bool IsActive() { return false; }
	// True when the hit lies on a usable part.
	virtual bool OnGUIHit(const FHitResult& /*Hit*/) { return false; }
	virtual void EndGUIHit() {}
	virtual void OnPress() {}
	virtual void OnRelease() {}
	// Above 1 asks the caller to press and release.
	virtual float GetInteractionProgress(float /*DeltaTime*/) { return 0.0f; }
};
