#pragma once

// ULightComponent: a light that the scene's geometry receives: the kind
// (GetLightType), an IES light profile and the setters the content and
// the viewer use. Point, spot and directional lights derive from it.

#include "Components/LightComponentBase.h"

class UTextureLightProfile;

enum ELightComponentType
{
	LightType_Directional = 0,
	LightType_Point,
	LightType_Spot,
	LightType_MAX
};

UCLASS(abstract)
class ULightComponent : public ULightComponentBase
{
	GENERATED_BODY(ULightComponent, ULightComponentBase)

public:
	ULightComponent() = default;
	explicit ULightComponent(const FObjectInitializer& ObjectInitializer) : ULightComponentBase(ObjectInitializer) {}
	ULightComponent(const ULightComponent& Other) = default;

	// The light profile that shapes the light's emission by angle; null for none.
	UTextureLightProfile* IESTexture = nullptr;
	bool bUseIESBrightness = false;
	float IESBrightnessScale = 1.0f;
	float IndirectLightingIntensity = 1.0f;

	virtual ELightComponentType GetLightType() const = 0;

	void SetIntensity(float NewIntensity);
	// With bSRGB the colour is stored as its sRGB 8-bit form (the engine keeps light colours in FColor).
	void SetLightColor(FLinearColor NewLightColor, bool bSRGB = true);
	void SetIESTexture(UTextureLightProfile* NewValue);

	// What the light gives: its intensity, or with bUseIESBrightness its
	// profile's brightness times IESBrightnessScale; with a profile, times
	// the profile's TextureMultiplier, which maps the profile's texels (1 at
	// its brightest angle) back to the file's candela values.
	float ComputeLightBrightness() const;
};
