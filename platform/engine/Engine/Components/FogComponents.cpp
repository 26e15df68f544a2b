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

void UExponentialHeightFogComponent::SetFogHeightFalloff(float Value)
{
	FogHeightFalloff = Value;
	MarkRenderStateDirty();
}

void UExponentialHeightFogComponent::SetFogMaxOpacity(float Value)
{
	FogMaxOpacity = Value;
	MarkRenderStateDirty();
}

void UAtmosphericFogComponent::SetSunMultiplier(float NewSunMultiplier)
{
	SunMultiplier = NewSunMultiplier;
	MarkRenderStateDirty();
}

void UAtmosphericFogComponent::SetFogMultiplier(float NewFogMultiplier)
{
	FogMultiplier = NewFogMultiplier;
	MarkRenderStateDirty();
}

void UAtmosphericFogComponent::SetDensityMultiplier(float NewDensityMultiplier)
{
	DensityMultiplier = NewDensityMultiplier;
	MarkRenderStateDirty();
}
