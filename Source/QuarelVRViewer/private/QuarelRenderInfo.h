#pragma once

// A scene's environment settings: sun, sky light or HDR environment, fog,
// atmosphere, light-map strength and background. Passed and stored by value.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

class UTexture;

USTRUCT(BlueprintType)
struct FQuarelRenderInfo
{
	GENERATED_BODY()

	// Degrees.
	float SolarHorizontalAngle = 0.0f;
	float SolarElevation = -31.0f;
	// Sky light intensity when the sun is on and no HDR environment is used.
	float SkyStrength = 1.0f;
	float SunStrength = 1.0f;
	float LightMapStrength = 1.0f;
	bool bEnableFog = false;
	FLinearColor FogColor;
	double FogDensity = 0.02f;
	// Engine units from the camera.
	double FogStartDistance = 0.0;
	// Sky light intensity when the HDR environment is used.
	double Brightness = 0.0;

	// 1 and 3 turn the sun on; 0 and 3 the HDR environment (with a texture).
	UPROPERTY(VisibleAnywhere, BlueprintReadWrite)
	int32 BackgroundType = -1;
	// 0 and 3 hide the atmosphere.
	UPROPERTY(VisibleAnywhere, BlueprintReadWrite)
	int32 BackplateType = 2;
	// Texture-cache key of the HDR environment cube map.
	UPROPERTY(VisibleAnywhere, BlueprintReadWrite)
	FString HDRTexture;
	UPROPERTY(VisibleAnywhere, BlueprintReadWrite)
	FString IrradianceMap;
	UPROPERTY(VisibleAnywhere, BlueprintReadWrite)
	UTexture* BackgroundTexture = nullptr;
	UPROPERTY(VisibleAnywhere, BlueprintReadWrite)
	FLinearColor BackgroundColor;
	UPROPERTY()
	TArray<UTexture*> PrefiltredTexture;

	// Pitch = -SolarElevation, yaw = -SolarHorizontalAngle.
	FRotator GetSunRotation() const;
	bool IsSunEnabled() const;
	bool IsHDREnabled() const;
	bool DisableAtmosphere() const;
};
