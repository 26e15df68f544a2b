#pragma once

// USceneCaptureComponent2D: renders the scene from its own view into a
// render target. Each capture is recorded (from where, into which target,
// when); with a scene drawer (Rendering/SceneDrawer.h) the target's pixels
// then hold the world as seen from the component's transform, at the
// target's size, over its clear colour, with FOVAngle horizontally.
// Without one the pixels are left as they are.

#include "Components/SceneComponent.h"

class UTextureRenderTarget2D;

enum ESceneCaptureSource
{
	SCS_SceneColorHDR,
	SCS_SceneColorHDRNoAlpha,
	SCS_FinalColorLDR,
	SCS_SceneColorSceneDepth,
	SCS_SceneDepth,
	SCS_Normal,
	SCS_BaseColor
};

UCLASS()
class USceneCaptureComponent2D : public USceneComponent
{
	GENERATED_BODY(USceneCaptureComponent2D, USceneComponent)

public:
	USceneCaptureComponent2D() { PrimaryComponentTick.bCanEverTick = true; }
	explicit USceneCaptureComponent2D(const FObjectInitializer& ObjectInitializer) : USceneCaptureComponent2D() { (void)ObjectInitializer; }
	USceneCaptureComponent2D(const USceneCaptureComponent2D& Other) = default;

	bool bCaptureEveryFrame = true;
	bool bCaptureOnMovement = true;
	ESceneCaptureSource CaptureSource = SCS_SceneColorHDR;
	UTextureRenderTarget2D* TextureTarget = nullptr;
	float FOVAngle = 90.0f;

	struct FCapture
	{
		FTransform View;
		UTextureRenderTarget2D* Target = nullptr;
		float WorldTime = 0.0f;
	};

	void CaptureScene();
	const TArray<FCapture>& GetCaptures() const { return Captures; }

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
	void OnUpdateTransform(ETeleportType Teleport) override;

private:
	TArray<FCapture> Captures;
};
