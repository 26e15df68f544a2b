/*
 * Lists each capture and, given a world, a target resource and a scene drawer, has the drawer
 * render linear pixels that are then written to the target, on ticks or moves as the flags ask.
 */
#include "Components/SceneCaptureComponent2D.h"

#include "Rendering/RenderingThread.h"
#include "Rendering/SceneDrawer.h"
#include "Textures/TextureRenderTarget2D.h"
#include "World/World.h"

DEFINE_UCLASS(USceneCaptureComponent2D)

void USceneCaptureComponent2D::CaptureScene()
{
	const UWorld* MyWorld = GetWorld();
	// Recorded ahead of the checks, so a capture that draws nothing is still listed, at time 0
	// without a world.
	Captures.Add({GetComponentTransform(), TextureTarget, MyWorld ? MyWorld->GetTimeSeconds() : 0.0f});
	FTextureRenderTargetResource* Resource = TextureTarget ? TextureTarget->GameThread_GetRenderTargetResource() : nullptr;
	if (!MyWorld || !Resource) return;
	ISceneDrawer* Drawer = StandIn::GetSceneDrawer();
	if (!Drawer) return;
	// The proxies are read here, on the game thread: whatever the render thread still holds goes first.
	FlushRenderingCommands();
	FScenePictureView View;
	View.Location = GetComponentLocation();
	View.Rotation = GetComponentRotation();
	View.FOVDegrees = FOVAngle;
	const FIntPoint Size = Resource->GetSizeXY();
	View.SizeX = Size.X;
	View.SizeY = Size.Y;
	View.ClearColor = TextureTarget->ClearColor;
	TArray<FLinearColor> Pixels;
	// A failed draw leaves the target's pixels untouched.
	if (Drawer->DrawLinear(*MyWorld, View, Pixels)) Resource->WritePixels(FIntRect(0, 0, Size.X, Size.Y), Pixels);
}

void USceneCaptureComponent2D::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (bCaptureEveryFrame) CaptureScene();
}

void USceneCaptureComponent2D::OnUpdateTransform(ETeleportType Teleport)
{
	Super::OnUpdateTransform(Teleport);
	// Registration also updates the transform; the checks keep moves before play from capturing.
	if (bCaptureOnMovement && IsRegistered() && HasBegunPlay()) CaptureScene();
}
