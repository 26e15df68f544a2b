/*
 * Holds the settings of a height fog, with setters for those meant to change while it is shown. A
 * setter also marks the render state dirty, which a direct write to a field does not.
 */
#pragma once

// UExponentialHeightFogComponent: fog that thins out with height.

#include "Components/SceneComponent.h"

UCLASS()
class UExponentialHeightFogComponent : public USceneComponent
{
	GENERATED_BODY(UExponentialHeightFogComponent, USceneComponent)

public:
	UExponentialHeightFogComponent() = default;
	explicit UExponentialHeightFogComponent(const FObjectInitializer& ObjectInitializer) : USceneComponent(ObjectInitializer) {}
	UExponentialHeightFogComponent(const UExponentialHeightFogComponent& Other) = default;

	float FogDensity = 0.02f;
	// Falloff and maximum opacity have no setter here, so a change to them needs its own
	// MarkRenderStateDirty call.
	float FogHeightFalloff = 0.2f;
	float FogMaxOpacity = 1.0f;
	float StartDistance = 0.0f;
	FLinearColor FogInscatteringColor = FLinearColor(0.447f, 0.638f, 1.0f, 1.0f);

	void SetFogDensity(float Value);
	void SetFogInscatteringColor(FLinearColor Value);
	void SetStartDistance(float Value);
};
