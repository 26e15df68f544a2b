/*
 * Holds the state that kinds of light have in common, with colour kept as an 8-bit FColor and
 * handed out as FLinearColor. SetCastShadows also marks the render state dirty, which writing
 * CastShadows directly does not do.
 */
#pragma once

// ULightComponentBase: what every light has: brightness, colour and shadows.

#include "Components/SceneComponent.h"

UCLASS(abstract)
class ULightComponentBase : public USceneComponent
{
	GENERATED_BODY(ULightComponentBase, USceneComponent)

public:
	ULightComponentBase() = default;
	explicit ULightComponentBase(const FObjectInitializer& ObjectInitializer) : USceneComponent(ObjectInitializer) {}
	ULightComponentBase(const ULightComponentBase& Other) = default;

	float Intensity = 1.0f;
	FColor LightColor = FColor::White;
	bool bAffectsWorld = true;
	bool CastShadows = true;
	bool CastStaticShadows = true;
	bool CastDynamicShadows = true;

	void SetCastShadows(bool bNewValue);
	FLinearColor GetLightColor() const { return FLinearColor(LightColor); }
};
