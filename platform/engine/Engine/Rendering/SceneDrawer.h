#pragma once

// Pictures of a world: the RHI backend that can rasterize (OpenGLDrv)
// registers how it is made; it is made at the first picture asked for, so a
// run that never asks for one never starts a graphics context. Without a
// backend, or when it could not start, there is no drawer and the engine
// stays headless: captures keep their record only.
//
// Whatever is drawn only for pictures (the textures of in-world widgets) is
// brought up to date by the picture preparer right before each picture the
// drawer takes, so frames without pictures never pay for it.

#include "CoreMinimal.h"

#include <memory>

class UWorld;

// Where a picture is taken from and what it holds.
struct FScenePictureView
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	// Horizontal field of view in degrees (of each eye in stereo).
	float FOVDegrees = 90.0f;
	// Both eyes side by side, the left eye in the left half, each half the
	// culling's eye distance to the side of the view.
	bool bStereo = false;
	int32 SizeX = 1920;
	int32 SizeY = 1080;
	// Linear colour of pixels nothing covers.
	FLinearColor ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
	// World-space planes (X, Y, Z: the unit normal, W: its distance from the
	// origin along it): what lies beyond one, where dot(normal, p) > W, is cut
	// away. At most 8.
	TArray<FVector4> ClipPlanes;
};

// How pictures are drawn: samples per pixel (4: edges multisampled; 1: not),
// and whether lights cast shadows.
struct FScenePictureQuality
{
	int32 Samples = 4;
	bool bShadows = true;
};

class ISceneDrawer
{
public:
	virtual ~ISceneDrawer() = default;
	// Draws the world's shown primitives as the view sees them. Rows top to
	// bottom. Colours: 8-bit sRGB; linear: what a floating-point target
	// holds. False (and no pixels) when the picture could not be drawn.
	virtual bool DrawColors(const UWorld& World, const FScenePictureView& View, TArray<FColor>& OutPixels) = 0;
	virtual bool DrawLinear(const UWorld& World, const FScenePictureView& View, TArray<FLinearColor>& OutPixels) = 0;
	// The same picture's depth: per pixel, rows top to bottom, the distance
	// along the view's forward axis (cm) of what it shows, 0 where nothing
	// does. False (and no values) when it could not be drawn.
	virtual bool DrawDepth(const UWorld& World, const FScenePictureView& View, TArray<float>& OutDepths) = 0;
	// The GL calls the last picture made (for measuring).
	virtual int64 GetLastCallCount() const = 0;
};

// A later pass drawing screen-space overlays (widgets) over the viewport's
// picture before it is written: Pixels are SizeX by SizeY 8-bit sRGB, rows
// top to bottom.
using FViewportOverlayPainter = void (*)(const UWorld& World, int32 SizeX, int32 SizeY, TArray<FColor>& Pixels);
// Runs on the game thread before each picture of World is drawn (colours,
// linear or depth), with what the picture will read still free to change.
using FScenePicturePreparer = void (*)(const UWorld& World);

namespace StandIn
{
// Null when there is no drawer; the one line saying why went to standard error.
using FSceneDrawerMaker = std::unique_ptr<ISceneDrawer> (*)();
void SetSceneDrawerMaker(FSceneDrawerMaker Maker);
// The drawer, made at the first call; null when none is registered or it
// could not start (asked again only after another SetSceneDrawerMaker).
ISceneDrawer* GetSceneDrawer();
// Whether GetSceneDrawer was called and gave none.
bool SceneDrawerFailed();
// Lets the drawer go (its context with it); the next GetSceneDrawer makes it again.
void ReleaseSceneDrawer();

// For every picture drawn after the call; the defaults until one.
void SetPictureQuality(const FScenePictureQuality& Quality);
const FScenePictureQuality& GetPictureQuality();

void SetViewportOverlayPainter(FViewportOverlayPainter Painter);
// Null: none. The drawer GetSceneDrawer gives runs it before each picture.
void SetScenePicturePreparer(FScenePicturePreparer Preparer);
// The first player's view (both eyes while a head-mounted display is on or
// shows stereo) at the game viewport's size, with the overlays; false without a drawer.
bool TakeViewportPicture(const UWorld& World, TArray<FColor>& OutPixels, int32& OutSizeX, int32& OutSizeY);
// The view TakeViewportPicture draws.
FScenePictureView GetViewportPictureView(const UWorld& World);
}
