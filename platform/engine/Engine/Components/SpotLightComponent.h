#pragma once

// USpotLightComponent: a point light limited to a cone along its X axis;
// the light fades between the inner and the outer cone angle (degrees).

#include "Components/PointLightComponent.h"

UCLASS()
class USpotLightComponent : public UPointLightComponent
{
	GENERATED_BODY(USpotLightComponent, UPointLightComponent)

public:
	USpotLightComponent() = default;
	explicit USpotLightComponent(const FObjectInitializer& ObjectInitializer) : UPointLightComponent(ObjectInitializer) {}
	USpotLightComponent(const USpotLightComponent& Other) = default;

	float InnerConeAngle = 0.0f;
	float OuterConeAngle = 44.0f;

	ELightComponentType GetLightType() const override { return LightType_Spot; }
	// Angles are kept between 0 and 89 degrees.
	void SetInnerConeAngle(float NewInnerConeAngle);
	void SetOuterConeAngle(float NewOuterConeAngle);
};
