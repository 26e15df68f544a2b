#pragma once

// APlayerCameraManager: the view of one player: it looks through its view
// target (AActor::CalcCamera) and fades the view to or from a colour.
// Fades are recorded (World/EngineRecord.h) and run on the world's clock.

#include "GameFramework/Actor.h"
#include "GameFramework/CameraTypes.h"

class APlayerController;

UCLASS()
class APlayerCameraManager : public AActor
{
	GENERATED_BODY(APlayerCameraManager, AActor)

public:
	APlayerCameraManager() = default;
	explicit APlayerCameraManager(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}

	APlayerController* PCOwner = nullptr;
	float DefaultFOV = 90.0f;
	// The fade now: amount 0 (clear) to 1 (fully the colour).
	bool bEnableFading = false;
	float FadeAmount = 0.0f;
	FLinearColor FadeColor = FLinearColor::Black;
	FVector2D FadeAlpha = FVector2D(0.0f, 0.0f);
	float FadeTime = 0.0f;
	float FadeTimeRemaining = 0.0f;
	bool bHoldFadeWhenFinished = false;
	bool bFadeAudio = false;

	virtual void InitializeFor(APlayerController* PC);
	void SetViewTarget(AActor* NewTarget);
	// Runs the fade and takes the view target's view.
	virtual void UpdateCamera(float DeltaTime);
	const FMinimalViewInfo& GetCameraCachePOV() const { return CameraCache; }
	FVector GetCameraLocation() const { return CameraCache.Location; }
	FRotator GetCameraRotation() const { return CameraCache.Rotation; }
	float GetFOVAngle() const { return CameraCache.FOV; }
	void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const;

	void StartCameraFade(
		float FromAlpha, float ToAlpha, float Duration, FLinearColor Color, bool bShouldFadeAudio = false, bool bHoldWhenFinished = false);
	void StopCameraFade();

private:
	TWeakObjectPtr<AActor> ViewTarget;
	FMinimalViewInfo CameraCache;
};
