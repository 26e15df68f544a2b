#pragma once

// USkyLightComponent: light from the sky: a capture of the distant scene or
// a given cube map. A captured sky is captured again when asked
// (SetCaptureIsDirty/RecaptureSky); the recaptures are counted.

#include "Components/LightComponentBase.h"

class UTextureCube;

enum ESkyLightSourceType
{
	SLS_CapturedScene = 0,
	SLS_SpecifiedCubemap = 1
};

UCLASS()
class USkyLightComponent : public ULightComponentBase
{
	GENERATED_BODY(USkyLightComponent, ULightComponentBase)

public:
	USkyLightComponent() = default;
	explicit USkyLightComponent(const FObjectInitializer& ObjectInitializer) : ULightComponentBase(ObjectInitializer) {}
	USkyLightComponent(const USkyLightComponent& Other) = default;

	ESkyLightSourceType SourceType = SLS_CapturedScene;
	UTextureCube* Cubemap = nullptr;
	bool bLowerHemisphereIsBlack = true;

	void SetIntensity(float NewIntensity);
	void SetCubemap(UTextureCube* NewCubemap);
	// Asks for the sky to be captured again (done at once here).
	void SetCaptureIsDirty();
	int32 GetNumCaptures() const { return NumCaptures; }

private:
	int32 NumCaptures = 0;
};
