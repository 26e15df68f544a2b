/*
 * Keeps a cached view for one player and a fade amount to go with it. InitializeFor comes first,
 * since the owner it stores is the fallback when there is no view target; after that UpdateCamera,
 * called from the controller's tick, advances the fade and refills the cache from the target's
 * CalcCamera. The getters read only that cache, so they show the view as of the last update or
 * target change.
 */
#include "GameFramework/PlayerCameraManager.h"

#include "GameFramework/PlayerController.h"
#include "World/EngineRecord.h"
#include "World/World.h"

DEFINE_UCLASS(APlayerCameraManager)

void APlayerCameraManager::InitializeFor(APlayerController* PC)
{
	PCOwner = PC;
	SetViewTarget(PC);
	CameraCache.FOV = DefaultFOV;
}

void APlayerCameraManager::SetViewTarget(AActor* NewTarget)
{
	ViewTarget = NewTarget ? NewTarget : static_cast<AActor*>(PCOwner);
	// The view follows at once, not only from the next frame.
	FMinimalViewInfo View;
	View.FOV = DefaultFOV;
	if (AActor* Target = ViewTarget.Get()) Target->CalcCamera(0.0f, View);
	CameraCache = View;
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
	if (bEnableFading && FadeTime > 0.0f && FadeTimeRemaining > 0.0f)
	{
		FadeTimeRemaining = FMath::Max(FadeTimeRemaining - DeltaTime, 0.0f);
		// Linear in the time left: a fade from 0 to 1 over 2 seconds with 0.5 left gives 1 - 1 *
		// 0.5 / 2 = 0.75.
		FadeAmount = FadeAlpha.Y - ((FadeAlpha.Y - FadeAlpha.X) * FadeTimeRemaining / FadeTime);
		if (FadeTimeRemaining <= 0.0f && !bHoldFadeWhenFinished) bEnableFading = false;
	}

	FMinimalViewInfo View;
	View.FOV = DefaultFOV;
	AActor* Target = ViewTarget.Get();
	// The weak pointer reads null once its target is destroyed.
	if (!Target) Target = PCOwner;
	if (Target) Target->CalcCamera(DeltaTime, View);
	CameraCache = View;
}

void APlayerCameraManager::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const
{
	OutCamLoc = CameraCache.Location;
	OutCamRot = CameraCache.Rotation;
}

void APlayerCameraManager::StartCameraFade(
	float FromAlpha, float ToAlpha, float Duration, FLinearColor Color, bool bShouldFadeAudio, bool bHoldWhenFinished)
{
	const UWorld* World = GetWorld();
	FRecordedCameraFade Fade;
	Fade.FromAlpha = FromAlpha;
	Fade.ToAlpha = ToAlpha;
	Fade.Duration = Duration;
	Fade.Color = Color;
	Fade.bShouldFadeAudio = bShouldFadeAudio;
	Fade.bHoldWhenFinished = bHoldWhenFinished;
	Fade.WorldTime = World ? World->GetTimeSeconds() : 0.0f;
	FEngineRecord::Get().CameraFades.Add(Fade);

	bEnableFading = true;
	FadeColor = Color;
	FadeAlpha = FVector2D(FromAlpha, ToAlpha);
	FadeTime = Duration;
	FadeTimeRemaining = Duration;
	bFadeAudio = bShouldFadeAudio;
	bHoldFadeWhenFinished = bHoldWhenFinished;
	// UpdateCamera does not advance a fade without a duration, so such a fade starts at its end
	// value.
	FadeAmount = Duration > 0.0f ? FromAlpha : ToAlpha;
}

void APlayerCameraManager::StopCameraFade()
{
	if (!bEnableFading) return;
	FadeAmount = FadeAlpha.Y;
	bEnableFading = false;
	FadeTimeRemaining = 0.0f;
}
