#include "Components/SceneCaptureComponent2D.h"

#include "World/World.h"

DEFINE_UCLASS(USceneCaptureComponent2D)

void USceneCaptureComponent2D::CaptureScene()
{
	const UWorld* MyWorld = GetWorld();
	Captures.Add({GetComponentTransform(), TextureTarget, MyWorld ? MyWorld->GetTimeSeconds() : 0.0f});
}

void USceneCaptureComponent2D::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (bCaptureEveryFrame) CaptureScene();
}

void USceneCaptureComponent2D::OnUpdateTransform(ETeleportType Teleport)
{
	Super::OnUpdateTransform(Teleport);
	if (bCaptureOnMovement && IsRegistered() && HasBegunPlay()) CaptureScene();
}
