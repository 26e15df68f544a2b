/*
 * Holds the program's one scene drawer with the hooks around it, and takes pictures of the
 * viewport through it. GetSceneDrawer makes the drawer on first demand from the registered maker
 * and wraps it, so that the preparer runs before each draw. TakeViewportPicture builds a view from
 * the first player's camera, draws it and then lets the overlay painter work on the pixels. Maker,
 * drawer, hooks and quality share one state object.
 */
#include "Rendering/SceneDrawer.h"

#include "GameFramework/GameViewportClient.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "IHeadMountedDisplay.h"
#include "World/Engine.h"
#include "World/World.h"

namespace
{
struct FDrawerState
{
	StandIn::FSceneDrawerMaker Maker = nullptr;
	std::unique_ptr<ISceneDrawer> Drawer;
	// Tells a drawer not asked for yet from one that could not be made; both leave Drawer empty.
	bool bTried = false;
	FViewportOverlayPainter Overlay = nullptr;
	FScenePicturePreparer Preparer = nullptr;
	FScenePictureQuality Quality;
};

FDrawerState& State()
{
	static FDrawerState Instance;
	return Instance;
}

// The backend's drawer behind one that prepares each picture first: every
// way to a picture (viewport, captures, tests, tools) goes through it.
class FPreparingSceneDrawer final : public ISceneDrawer
{
public:
	explicit FPreparingSceneDrawer(std::unique_ptr<ISceneDrawer> InDrawer) : Drawer(std::move(InDrawer)) {}

	bool DrawColors(const UWorld& World, const FScenePictureView& View, TArray<FColor>& OutPixels) override
	{
		Prepare(World);
		return Drawer->DrawColors(World, View, OutPixels);
	}
	bool DrawLinear(const UWorld& World, const FScenePictureView& View, TArray<FLinearColor>& OutPixels) override
	{
		Prepare(World);
		return Drawer->DrawLinear(World, View, OutPixels);
	}
	bool DrawDepth(const UWorld& World, const FScenePictureView& View, TArray<float>& OutDepths) override
	{
		Prepare(World);
		return Drawer->DrawDepth(World, View, OutDepths);
	}
	int64 GetLastCallCount() const override { return Drawer->GetLastCallCount(); }

private:
	static void Prepare(const UWorld& World)
	{
		// Looked up at each draw, so a preparer set or cleared after the drawer was made takes
		// effect at the next picture.
		if (FScenePicturePreparer Preparer = State().Preparer) Preparer(World);
	}
	std::unique_ptr<ISceneDrawer> Drawer;
};

// What the viewport shows where no geometry is: a dim grey-blue, so that
// dark parts stand out against it.
const FLinearColor ViewportBackground(0.16f, 0.18f, 0.21f, 1.0f);
}

namespace StandIn
{
void SetPictureQuality(const FScenePictureQuality& Quality)
{
	State().Quality = Quality;
}

const FScenePictureQuality& GetPictureQuality()
{
	return State().Quality;
}

void SetSceneDrawerMaker(FSceneDrawerMaker Maker)
{
	FDrawerState& S = State();
	// The old drawer goes at once, and clearing bTried lets the next request use the new maker.
	S.Drawer.reset();
	S.Maker = Maker;
	S.bTried = false;
}

ISceneDrawer* GetSceneDrawer()
{
	FDrawerState& S = State();
	if (!S.bTried)
	{
		// Set before the maker runs, so a failure is not retried on every call and a request made
		// from inside the maker gets null instead of recursing.
		S.bTried = true;
		if (std::unique_ptr<ISceneDrawer> Made = S.Maker ? S.Maker() : nullptr) S.Drawer = std::make_unique<FPreparingSceneDrawer>(std::move(Made));
	}
	return S.Drawer.get();
}

bool SceneDrawerFailed()
{
	const FDrawerState& S = State();
	return S.bTried && !S.Drawer;
}

void ReleaseSceneDrawer()
{
	FDrawerState& S = State();
	// The maker stays registered, so the next GetSceneDrawer makes a new drawer.
	S.Drawer.reset();
	S.bTried = false;
}

void SetViewportOverlayPainter(FViewportOverlayPainter Painter)
{
	State().Overlay = Painter;
}

void SetScenePicturePreparer(FScenePicturePreparer Preparer)
{
	State().Preparer = Preparer;
}

FScenePictureView GetViewportPictureView(const UWorld& World)
{
	FScenePictureView View;
	const APlayerController* Controller = World.GetFirstPlayerController();
	const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
	// Without a player controller or camera manager, the view falls back to the defaults of
	// FMinimalViewInfo.
	const FMinimalViewInfo Info = Camera ? Camera->GetCameraCachePOV() : FMinimalViewInfo();
	View.Location = Info.Location;
	View.Rotation = Info.Rotation;
	View.FOVDegrees = Info.FOV;
	// A headset shows both eyes while it is on (the VR pawns switch it on) or stereo is asked for (360, mobile VR).
	const IHeadMountedDisplay* Display = GEngine && GEngine->HMDDevice.IsValid() ? GEngine->HMDDevice.Get() : nullptr;
	View.bStereo = Display && (Display->IsStereoEnabled() || Display->IsHMDEnabled());
	// This size stands when there is no game viewport to ask.
	FVector2D Size(1920.0f, 1080.0f);
	if (GEngine && GEngine->GameViewport) GEngine->GameViewport->GetViewportSize(Size);
	// Rounded to the nearest whole pixel and kept at 1 or more: 1279.6 gives 1280, and 0 gives 1.
	View.SizeX = FMath::Max(1, FMath::TruncToInt(Size.X + 0.5f));
	View.SizeY = FMath::Max(1, FMath::TruncToInt(Size.Y + 0.5f));
	View.ClearColor = ViewportBackground;
	return View;
}

bool TakeViewportPicture(const UWorld& World, TArray<FColor>& OutPixels, int32& OutSizeX, int32& OutSizeY)
{
	ISceneDrawer* Drawer = GetSceneDrawer();
	if (!Drawer) return false;
	const FScenePictureView View = GetViewportPictureView(World);
	// The output sizes are written only after a successful draw, so a failure leaves the caller's
	// values as they were.
	if (!Drawer->DrawColors(World, View, OutPixels)) return false;
	OutSizeX = View.SizeX;
	OutSizeY = View.SizeY;
	// Painted last, over the finished scene pixels; the sizes must be set by now because the
	// painter receives them.
	if (FViewportOverlayPainter Overlay = State().Overlay) Overlay(World, OutSizeX, OutSizeY, OutPixels);
	return true;
}
}
