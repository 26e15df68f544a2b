// The engine loop with a window: the main thread runs the window's event
// loop, a game thread the engine loop, and the two meet in the window's
// input queue (read once per frame) and its requests.

#include "LaunchEngineLoop.h"

#include "ApplicationWindow.h"
#include "ApplicationWindowGLContext.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "OpenGLDrv.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/SceneDrawer.h"
#include "World/Engine.h"
#include "World/World.h"

#include <cstdio>
#include <thread>

FEngineLoop::FEngineLoop() = default;
FEngineLoop::~FEngineLoop() = default;

namespace
{
constexpr int32 WindowedSizeX = 1280;
constexpr int32 WindowedSizeY = 720;

// The file name of the -scene= switch, else the program's name.
std::string WindowTitle(const FString& CommandLine, const FString& ProgramName)
{
	FString Scene;
	if (FParse::Value(*CommandLine, TEXT("-scene="), Scene) && !Scene.IsEmpty())
	{
		int32 Slash = INDEX_NONE;
		if (Scene.FindLastChar(TEXT('/'), Slash)) Scene = Scene.Mid(Slash + 1);
		if (!Scene.IsEmpty()) return TCHAR_TO_UTF8(*Scene);
	}
	return TCHAR_TO_UTF8(*(ProgramName.IsEmpty() ? FString(TEXT("Quarel")) : ProgramName));
}
}

void FEngineLoop::OpenWindow(const FString& CommandLine)
{
	CloseWindow();
	if (FParse::Param(*CommandLine, TEXT("RenderOffScreen"))) return;
	FApplicationWindowOptions Options;
	Options.Title = WindowTitle(CommandLine, ProgramName);
	Options.SizeX = Screenshots.bSizeGiven ? Screenshots.SizeX : WindowedSizeX;
	Options.SizeY = Screenshots.bSizeGiven ? Screenshots.SizeY : WindowedSizeY;
	// -Windowed is the default said out loud; given with -FullScreen it wins.
	Options.bFullScreen = FParse::Param(*CommandLine, TEXT("FullScreen")) && !FParse::Param(*CommandLine, TEXT("Windowed"));
	Options.bVSync = !FParse::Param(*CommandLine, TEXT("NoVSync"));
	std::string Error;
	bool bNoDisplay = false;
	Window = FApplicationWindow::Open(Options, Error, bNoDisplay);
	if (!Window)
	{
		if (bNoDisplay)
			std::printf("No display found (%s): running headless\n", Error.c_str());
		else
			std::fprintf(stderr, "Window: %s; running headless\n", Error.c_str());
		std::fflush(stdout);
		return;
	}
	WindowContext = std::make_unique<FApplicationWindowGLContext>(*Window);
	OpenGLDrv::UseWindowContext(WindowContext.get());
	// The viewport is the window's drawable.
	Window->GetDrawableSize(Screenshots.SizeX, Screenshots.SizeY);
	bViewportFullScreen = Options.bFullScreen;
	bCloseRequested = false;
	bMinimizeAsked = false;
	bWindowMinimized = false;
	bPresentFailed = false;
	bHasLastFrameStart = false;
	ShownPixels.Reset();
	ShownFrame = -1;
}

void FEngineLoop::CloseWindow()
{
	OpenGLDrv::UseWindowContext(nullptr);
	Window.reset();
	WindowContext.reset();
}

int32 FEngineLoop::RunEngineLoop()
{
	if (Init() != 0)
	{
		Exit();
		return 1;
	}
	while (!ShouldExit()) Tick();
	Exit();
	return PictureFailed() ? PictureFailedStatus : 0;
}

int32 FEngineLoop::RunWithWindow()
{
	int32 Status = 0;
	std::thread GameThread([this, &Status] {
		MarkCurrentThreadAsGameThread();
		Status = RunEngineLoop();
		Window->ReleaseContext();
		Window->StopEventLoop();
	});
	Window->RunEventLoop();
	GameThread.join();
	MarkCurrentThreadAsGameThread();
	CloseWindow();
	return Status;
}

void FEngineLoop::ApplyWindowInput()
{
	Window->TakeInput(WindowInput);
	UWorld* World = GEngine->GetGameWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	UGameViewportClient* Viewport = GEngine->GameViewport;
	for (const FApplicationInput& Input : WindowInput)
	{
		using EKind = FApplicationInput::EKind;
		switch (Input.Kind)
		{
		case EKind::Close:
			bCloseRequested = true;
			break;
		case EKind::Resize:
			if (Viewport) Viewport->SetViewportSize(Input.Position);
			break;
		case EKind::Minimized:
			bMinimizeAsked = bWindowMinimized = true;
			break;
		case EKind::Restored:
			bMinimizeAsked = bWindowMinimized = false;
			if (Viewport) Viewport->Restore();
			break;
		case EKind::Key:
			if (Player) Player->InputKey(Input.Key, Input.bDown ? IE_Pressed : IE_Released, 1.0f, Input.bGamepad);
			break;
		case EKind::Axis:
			if (Player) Player->InputAxis(Input.Key, Input.Value, 0.0f, 1, Input.bGamepad);
			break;
		case EKind::MouseMove:
			if (Viewport) Viewport->MouseMove(Input.Position);
			break;
		case EKind::MouseButton:
			if (Viewport) Viewport->MouseButton(Input.Key, Input.bDown);
			break;
		case EKind::MouseWheel:
			if (Viewport) Viewport->MouseWheel(Input.Value);
			break;
		case EKind::Touch:
			if (Player) Player->InputTouch(Input.Finger, Input.TouchType, Input.Position);
			break;
		}
	}
}

void FEngineLoop::SyncWindowWishes()
{
	UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
	if (!Viewport) return;
	// "FULLSCREEN" flips the viewport's wish; the window follows each flip.
	if (Viewport->IsFullscreen() != bViewportFullScreen)
	{
		bViewportFullScreen = Viewport->IsFullscreen();
		Window->RequestFullScreen(!Window->IsFullScreen());
	}
	if (Viewport->IsMinimized() && !bMinimizeAsked)
	{
		bMinimizeAsked = true;
		Window->RequestMinimize();
	}
	const UWorld* World = GEngine->GetGameWorld();
	const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	if (!Player) return;
	// Game-only input with the cursor hidden holds the pointer; otherwise the cursor is the person's.
	const bool bCaptured = !Player->bShowMouseCursor && Player->GetInputModeName() == TEXT("Game Only");
	Window->RequestPointer(bCaptured, Player->bShowMouseCursor);
}

void FEngineLoop::PresentFrame()
{
	if (bPresentFailed) return;
	const bool bWanted = Screenshots.IsWantedAfterFrame(FrameCount);
	// No one sees a minimised window's frames (and a display may hold back
	// their swap until it is shown again): the loop goes on at the frame rate.
	if (bWindowMinimized && !bWanted)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(FrameDeltaSeconds));
		return;
	}
	const FString Path = bWanted ? Screenshots.PathForFrame(FrameCount) : FString();
	if (!TakePicture(ShownPixels, ShownSizeX, ShownSizeY, Path))
	{
		bPresentFailed = true;
		return;
	}
	ShownFrame = FrameCount;
	OpenGLDrv::PresentToWindow(ShownPixels, ShownSizeX, ShownSizeY);
	if (bWanted) WritePixels(Path, ShownPixels, ShownSizeX, ShownSizeY);
}
