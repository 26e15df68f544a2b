#pragma once

// UTextureLightProfile: a light's emission by angle (an IES profile) as a
// texture, with the light's brightness in lumens and a multiplier that
// normalises the profile.

#include "Textures/Texture2D.h"

UCLASS()
class UTextureLightProfile : public UTexture2D
{
	GENERATED_BODY(UTextureLightProfile, UTexture2D)

public:
	UPROPERTY()
	float Brightness = 0.0f;
	UPROPERTY()
	float TextureMultiplier = 1.0f;
};
