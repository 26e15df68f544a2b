/*
 * Registers the light classes and implements their setters and default intensities. Most setters
 * return early when the value is unchanged and otherwise mark the render state dirty, which is how
 * a change reaches the renderer. ComputeLightBrightness combines Intensity with the light profile
 * on request and stores nothing.
 */
#include "Components/DirectionalLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Textures/TextureLightProfile.h"

DEFINE_UCLASS(ULightComponentBase)
DEFINE_UCLASS(ULightComponent)
DEFINE_UCLASS(UPointLightComponent)
DEFINE_UCLASS(USpotLightComponent)
DEFINE_UCLASS(UDirectionalLightComponent)
DEFINE_UCLASS(USkyLightComponent)

void ULightComponentBase::SetCastShadows(bool bNewValue)
{
	if (CastShadows == bNewValue) return;
	CastShadows = bNewValue;
	MarkRenderStateDirty();
}

void ULightComponent::SetIntensity(float NewIntensity)
{
	if (Intensity == NewIntensity) return;
	Intensity = NewIntensity;
	MarkRenderStateDirty();
}

void ULightComponent::SetLightColor(FLinearColor NewLightColor, bool bSRGB)
{
	// Compared after the conversion to 8 bits, so a change too small to alter the stored colour
	// costs no render update.
	const FColor NewColor = NewLightColor.ToFColor(bSRGB);
	if (LightColor == NewColor) return;
	LightColor = NewColor;
	MarkRenderStateDirty();
}

void ULightComponent::SetIESTexture(UTextureLightProfile* NewValue)
{
	if (IESTexture == NewValue) return;
	IESTexture = NewValue;
	MarkRenderStateDirty();
}

float ULightComponent::ComputeLightBrightness() const
{
	if (!IESTexture) return Intensity;
	// With a profile of Brightness 800, scale 0.5 and TextureMultiplier 2 the result is 800 and
	// Intensity plays no part; without bUseIESBrightness an Intensity of 5000 gives 10000.
	const float Brightness = bUseIESBrightness ? IESTexture->Brightness * IESBrightnessScale : Intensity;
	return Brightness * IESTexture->TextureMultiplier;
}

UPointLightComponent::UPointLightComponent()
{
	Intensity = 5000.0f;
}

void UPointLightComponent::SetAttenuationRadius(float NewRadius)
{
	if (AttenuationRadius == NewRadius) return;
	AttenuationRadius = NewRadius;
	MarkRenderStateDirty();
}

void USpotLightComponent::SetInnerConeAngle(float NewInnerConeAngle)
{
	InnerConeAngle = FMath::Clamp(NewInnerConeAngle, 0.0f, 89.0f);
	MarkRenderStateDirty();
}

void USpotLightComponent::SetOuterConeAngle(float NewOuterConeAngle)
{
	OuterConeAngle = FMath::Clamp(NewOuterConeAngle, 0.0f, 89.0f);
	MarkRenderStateDirty();
}

UDirectionalLightComponent::UDirectionalLightComponent()
{
	Intensity = 3.141f;
}

void USkyLightComponent::SetIntensity(float NewIntensity)
{
	if (Intensity == NewIntensity) return;
	Intensity = NewIntensity;
	MarkRenderStateDirty();
}

void USkyLightComponent::SetCubemap(UTextureCube* NewCubemap)
{
	if (Cubemap == NewCubemap) return;
	Cubemap = NewCubemap;
	MarkRenderStateDirty();
}

void USkyLightComponent::SetCaptureIsDirty()
{
	// Only counts the request; the render state is not marked dirty here.
	++NumCaptures;
}
