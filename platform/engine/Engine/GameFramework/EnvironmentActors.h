/*
 * Declares actors that are mostly thin holders: a constructor creates the component and makes it
 * the root, and a getter hands it out. The post-process volume carries plain settings instead, and
 * the abstract light base leaves its component to derived classes. In the concrete classes the
 * constructor taking an initializer delegates to the default one, so both build the same actor.
 */
#pragma once

// The actors a level holds for its look: sun and other lights, sky light,
// fog, atmosphere, post-process volume, and the scene-capture camera.
// Each is a plain actor around its component.

#include "GameFramework/Info.h"

// Forward declarations are enough for the pointers here; code that uses a returned component must
// include that component's header.
class UAtmosphericFogComponent;
class UDirectionalLightComponent;
class UExponentialHeightFogComponent;
class ULightComponent;
class USceneCaptureComponent2D;
class USkyLightComponent;

UCLASS(abstract)
class ALight : public AActor
{
	GENERATED_BODY(ALight, AActor)

public:
	ALight() = default;
	explicit ALight(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

	ULightComponent* GetLightComponent() const { return LightComponent; }

protected:
	// Stays null unless a derived constructor fills it, as ADirectionalLight does.
	ULightComponent* LightComponent = nullptr;
};

UCLASS()
class ADirectionalLight : public ALight
{
	GENERATED_BODY(ADirectionalLight, ALight)

public:
	ADirectionalLight();
	explicit ADirectionalLight(const FObjectInitializer& ObjectInitializer) : ADirectionalLight() { (void)ObjectInitializer; }
};

// Not an ALight: a cast to ALight or a search for that class does not find sky lights, and the
// getter below has its own return type.
UCLASS()
class ASkyLight : public AInfo
{
	GENERATED_BODY(ASkyLight, AInfo)

public:
	ASkyLight();
	explicit ASkyLight(const FObjectInitializer& ObjectInitializer) : ASkyLight() { (void)ObjectInitializer; }

	USkyLightComponent* GetLightComponent() const { return LightComponent; }

private:
	USkyLightComponent* LightComponent = nullptr;
};

UCLASS()
class AExponentialHeightFog : public AInfo
{
	GENERATED_BODY(AExponentialHeightFog, AInfo)

public:
	AExponentialHeightFog();
	explicit AExponentialHeightFog(const FObjectInitializer& ObjectInitializer) : AExponentialHeightFog() { (void)ObjectInitializer; }

	UExponentialHeightFogComponent* GetComponent() const { return Component; }

private:
	UExponentialHeightFogComponent* Component = nullptr;
};

UCLASS()
class AAtmosphericFog : public AInfo
{
	GENERATED_BODY(AAtmosphericFog, AInfo)

public:
	AAtmosphericFog();
	explicit AAtmosphericFog(const FObjectInitializer& ObjectInitializer) : AAtmosphericFog() { (void)ObjectInitializer; }

	UAtmosphericFogComponent* GetAtmosphericFogComponent() const { return AtmosphericFogComponent; }

private:
	UAtmosphericFogComponent* AtmosphericFogComponent = nullptr;
};

// Has no component getter: the constructor makes a bare scene component as root, and the fields
// below hold the settings.
UCLASS()
class APostProcessVolume : public AActor
{
	GENERATED_BODY(APostProcessVolume, AActor)

public:
	APostProcessVolume();
	explicit APostProcessVolume(const FObjectInitializer& ObjectInitializer) : APostProcessVolume() { (void)ObjectInitializer; }

	bool bEnabled = true;
	// Applies everywhere, not only inside the volume.
	bool bUnbound = true;
	float BlendWeight = 1.0f;
	float Priority = 0.0f;
};

UCLASS()
class ASceneCapture2D : public AActor
{
	GENERATED_BODY(ASceneCapture2D, AActor)

public:
	ASceneCapture2D();
	explicit ASceneCapture2D(const FObjectInitializer& ObjectInitializer) : ASceneCapture2D() { (void)ObjectInitializer; }

	USceneCaptureComponent2D* GetCaptureComponent2D() const { return CaptureComponent2D; }

private:
	// Set in the constructor and also the root, so placing the actor places the capture view.
	USceneCaptureComponent2D* CaptureComponent2D = nullptr;
};
