/*
 * Stores each changed fog setting and marks the render state dirty, so that several changes in one
 * frame share a single rebuild at its end.
 */
#include "Components/AtmosphericFogComponent.h"
#include "Components/ExponentialHeightFogComponent.h"

DEFINE_UCLASS(UExponentialHeightFogComponent)
DEFINE_UCLASS(UAtmosphericFogComponent)

void UExponentialHeightFogComponent::SetFogDensity(float Value)
{
	FogDensity = Value;
	MarkRenderStateDirty();
}

void UExponentialHeightFogComponent::SetFogInscatteringColor(FLinearColor Value)
{
	FogInscatteringColor = Value;
	MarkRenderStateDirty();
}

void UExponentialHeightFogComponent::SetStartDistance(float Value)
{
	StartDistance = Value;
	MarkRenderStateDirty();
}
