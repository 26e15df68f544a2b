#pragma once

// UDirectionalLightComponent: light from infinitely far along the component's X axis (the sun).

#include "Components/LightComponent.h"

UCLASS()
class UDirectionalLightComponent : public ULightComponent
{
	GENERATED_BODY(UDirectionalLightComponent, ULightComponent)

public:
	UDirectionalLightComponent();
	explicit UDirectionalLightComponent(const FObjectInitializer& ObjectInitializer) : UDirectionalLightComponent() { (void)ObjectInitializer; }
	UDirectionalLightComponent(const UDirectionalLightComponent& Other) = default;

	bool bUsedAsAtmosphereSunLight = false;

	ELightComponentType GetLightType() const override { return LightType_Directional; }
};
