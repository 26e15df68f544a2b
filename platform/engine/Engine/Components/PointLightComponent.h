/*
 * Adds reach and source size to a light and reports its kind as LightType_Point.
 */
#pragma once

// UPointLightComponent: light from a point, fading out at AttenuationRadius.

#include "Components/LightComponent.h"

UCLASS()
class UPointLightComponent : public ULightComponent
{
	GENERATED_BODY(UPointLightComponent, ULightComponent)

public:
	UPointLightComponent();
	// Delegates to the default constructor so that the starting Intensity of 5000 applies here
	// too; the initializer is not passed on.
	explicit UPointLightComponent(const FObjectInitializer& ObjectInitializer) : UPointLightComponent() { (void)ObjectInitializer; }
	UPointLightComponent(const UPointLightComponent& Other) = default;

	float AttenuationRadius = 1000.0f;
	float SourceRadius = 0.0f;
	float SourceLength = 0.0f;

	ELightComponentType GetLightType() const override { return LightType_Point; }
	void SetAttenuationRadius(float NewRadius);
};
