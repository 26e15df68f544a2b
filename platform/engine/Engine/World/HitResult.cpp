/*
 * Resolves the weak references of a hit and builds overlap records naming a component, its owner
 * and a body index.
 */
#include "World/HitResult.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

AActor* FHitResult::GetActor() const
{
	return Actor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
	return Component.Get();
}

FOverlapInfo::FOverlapInfo(UPrimitiveComponent* InComponent, int32 InBodyIndex)
{
	OverlapInfo.Component = InComponent;
	// A null component gives a null actor.
	OverlapInfo.Actor = InComponent ? InComponent->GetOwner() : nullptr;
	OverlapInfo.Item = InBodyIndex;
}
