/*
 * Gives each concrete environment actor its component, created in the constructor and made the
 * root, so that moving the actor moves the component.
 */
#include "GameFramework/EnvironmentActors.h"

#include "Components/AtmosphericFogComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkyLightComponent.h"

DEFINE_UCLASS(ALight)
DEFINE_UCLASS(ADirectionalLight)
DEFINE_UCLASS(ASkyLight)
DEFINE_UCLASS(AExponentialHeightFog)
DEFINE_UCLASS(AAtmosphericFog)
DEFINE_UCLASS(APostProcessVolume)
DEFINE_UCLASS(ASceneCapture2D)

ADirectionalLight::ADirectionalLight()
{
	// Fills the pointer inherited from ALight, so the base class getter returns this component.
	LightComponent = CreateDefaultSubobject<UDirectionalLightComponent>(TEXT("LightComponent0"));
	SetRootComponent(LightComponent);
}

ASkyLight::ASkyLight()
{
	// This is the class's own field: ASkyLight derives from AInfo, not from ALight.
	LightComponent = CreateDefaultSubobject<USkyLightComponent>(TEXT("SkyLightComponent0"));
	SetRootComponent(LightComponent);
}

AExponentialHeightFog::AExponentialHeightFog()
{
	Component = CreateDefaultSubobject<UExponentialHeightFogComponent>(TEXT("HeightFogComponent0"));
	SetRootComponent(Component);
}

AAtmosphericFog::AAtmosphericFog()
{
	AtmosphericFogComponent = CreateDefaultSubobject<UAtmosphericFogComponent>(TEXT("AtmosphericFogComponent0"));
	SetRootComponent(AtmosphericFogComponent);
}

APostProcessVolume::APostProcessVolume()
{
	// No field keeps this component; it is reached through GetRootComponent and gives the volume a
	// transform.
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("RootComponent0")));
}

ASceneCapture2D::ASceneCapture2D()
{
	CaptureComponent2D = CreateDefaultSubobject<USceneCaptureComponent2D>(TEXT("SceneCaptureComponent2D"));
	SetRootComponent(CaptureComponent2D);
}
