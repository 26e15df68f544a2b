#pragma once

// FApplicationWindow: the program's window on a display (SDL2: X11 or
// Wayland) with an OpenGL 4.5 core context, and the live input a person
// gives it.
//
// Threads: Open, RunEventLoop and the destructor belong to the main thread,
// which runs the application's event loop; the engine loop on the game
// thread takes the input gathered since its last frame (TakeInput, once per
// tick), draws with the context (MakeContextCurrent, SwapBuffers) and asks
// for window changes (full screen, minimised, pointer capture), which the
// main thread carries out at its next event.
//
// Input arrives as the engine's key names: keys as the engine's keys
// ("W", "SpaceBar", "F2", ...), the mouse as pointer moves in window pixels
// (while the pointer is captured, by as much as it moved, without end), buttons
// and one wheel event per wheel event, touch fingers in window pixels, and
// game controllers as the engine's gamepad keys and axes.

#include "CoreMinimal.h"
#include "GameFramework/InputCoreTypes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct FApplicationInput
{
	enum class EKind : uint8
	{
		Key,
		MouseMove,
		MouseButton,
		MouseWheel,
		Touch,
		Axis,
		// The window's drawable size changed: Position holds the new one.
		Resize,
		Minimized,
		Restored,
		// The window manager (or a person) asked the window to close.
		Close
	};
	EKind Kind = EKind::Key;
	FKey Key;
	bool bDown = false;
	// Window pixels (moves, touches) or the size (Resize).
	FVector2D Position = FVector2D(0.0f, 0.0f);
	// Wheel notches (positive away from the user) or the axis value (-1 to 1).
	float Value = 0.0f;
	uint32 Finger = 0;
	ETouchType::Type TouchType = ETouchType::Began;
	bool bGamepad = false;
};

struct FApplicationWindowOptions
{
	std::string Title;
	int32 SizeX = 1280;
	int32 SizeY = 720;
	bool bFullScreen = false;
	bool bVSync = true;
};

class FApplicationWindow
{
public:
	// The window, or null with Error saying why (no display: bNoDisplay).
	static std::unique_ptr<FApplicationWindow> Open(const FApplicationWindowOptions& Options, std::string& Error, bool& bNoDisplay);
	~FApplicationWindow();
	FApplicationWindow(const FApplicationWindow&) = delete;
	FApplicationWindow& operator=(const FApplicationWindow&) = delete;

	// Main thread: handles the display's events and the game thread's
	// requests until StopEventLoop.
	void RunEventLoop();
	// Any thread: RunEventLoop returns after the event it handles.
	void StopEventLoop();

	// Game thread: what came in since the last call, in order; a key pressed
	// since then and let go again comes up at the next call, so each press
	// lasts a frame at least.
	void TakeInput(std::vector<FApplicationInput>& OutInput);
	bool MakeContextCurrent();
	// Lets the context go from the calling thread, so the main thread can delete it.
	void ReleaseContext();
	// Shows the back buffer (waits for the display's refresh with vsync on).
	void SwapBuffers();
	// The drawable's size in pixels, as last seen.
	void GetDrawableSize(int32& OutSizeX, int32& OutSizeY) const;

	// Game thread requests, carried out on the main thread.
	void RequestFullScreen(bool bFullScreen);
	void RequestMinimize();
	// Captured: the pointer is hidden and held, and moves arrive relative.
	void RequestPointer(bool bCaptured, bool bCursorShown);

	// As last carried out.
	bool IsFullScreen() const { return bIsFullScreen.load(); }
	void GetWindowedSize(int32& OutSizeX, int32& OutSizeY) const;

private:
	struct FState;
	explicit FApplicationWindow(std::unique_ptr<FState> InState);
	void HandleEvent(const void* Event);
	void CarryOutRequests();
	void Push(const FApplicationInput& Input);
	// Wakes the event loop so it carries out what was asked.
	void StopWaiting();
	// Reads the drawable's size; a change is input (Resize).
	void UpdateDrawableSize();
	FVector2D ToDrawable(float WindowX, float WindowY) const;

	std::unique_ptr<FState> State;
	std::atomic<bool> bIsFullScreen{false};
};
