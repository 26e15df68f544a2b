#include "ApplicationWindow.h"

#include "GLDriverResidency.h"

#include "SDLInputNames.h"
#include "X11Display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// Pointer motion SDL makes from touches: the fingers come as touches already.
bool IsFromTouch(Uint32 Which)
{
	return Which == SDL_TOUCH_MOUSEID;
}

// Whether a window manager runs that can make a window full screen (an X
// server may have none, as a bare test server has not); Wayland's compositor always can.
bool HasWindowManager(SDL_Window* Window)
{
	SDL_SysWMinfo Info;
	SDL_VERSION(&Info.version);
	if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return true;
	return X11HasWindowManager(Info.info.x11.display);
}

// Game controller sticks rest near, not at, the centre.
constexpr float StickDeadZone = 0.2f;
// How far a trigger goes down before it counts as pressed.
constexpr float TriggerPressed = 0.5f;
}

struct FApplicationWindow::FState
{
	SDL_Window* Window = nullptr;
	SDL_GLContext Context = nullptr;
	Uint32 WakeEvent = 0;
	bool bVSync = true;

	mutable std::mutex Mutex;
	std::vector<FApplicationInput> Input;
	int32 DrawableX = 0;
	int32 DrawableY = 0;
	int32 WindowedX = 0;
	int32 WindowedY = 0;
	int WindowedPosX = 0;
	int WindowedPosY = 0;
	bool bStop = false;
	// The game thread's wishes, carried out by the main thread.
	bool bWantFullScreen = false;
	bool bWantMinimize = false;
	bool bWantCaptured = false;
	bool bWantCursor = true;
	bool bCaptured = false;
	bool bCursorShown = true;
	// Capture through SDL's relative mode rather than by moving the pointer back.
	bool bRelativeMode = false;

	// Main thread only.
	std::map<SDL_FingerID, uint32> Fingers;
	std::map<SDL_JoystickID, SDL_GameController*> Controllers;
	std::map<std::pair<SDL_JoystickID, int>, bool> TriggersDown;
	FVector2D Pointer = FVector2D(0.0f, 0.0f);
	// Where the display last put the pointer (drawable pixels).
	FVector2D LastSeen = FVector2D(0.0f, 0.0f);
	bool bContextCurrentOnGameThread = false;
};

std::unique_ptr<FApplicationWindow> FApplicationWindow::Open(const FApplicationWindowOptions& Options, std::string& Error, bool& bNoDisplay)
{
	bNoDisplay = false;
	// Only a display a person looks at, and one the environment names: SDL's
	// other video drivers (a console's framebuffer, offscreen) would open a
	// "window" no one sees, and a display library asked for a display that
	// is not there complains on standard error.
	const bool bX11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
	const bool bWayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
	if (!bX11 && !bWayland)
	{
		bNoDisplay = true;
		Error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
		return nullptr;
	}
	SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, bX11 && bWayland ? "wayland,x11" : bX11 ? "x11" : "wayland", SDL_HINT_DEFAULT);
	// The engine loop has its own SIGINT and SIGTERM handling.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	// The game thread presents through the same X connection the main thread reads events from.
	if (bX11) X11InitThreads();
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		bNoDisplay = true;
		Error = SDL_GetError();
		return nullptr;
	}
	// No controller is no reason to stay headless.
	SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
	// The picture is drawn into the drawer's own framebuffer and copied here.
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
	// Opened as a window: the event loop makes it full screen the way this display can.
	const Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
	auto State = std::make_unique<FState>();
	State->Window = SDL_CreateWindow(Options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Options.SizeX, Options.SizeY, Flags);
	if (State->Window) State->Context = SDL_GL_CreateContext(State->Window);
	// The window's context loads Mesa's driver through GLX, apart from the offscreen one's.
	if (State->Context) OpenGLDrv::KeepGLDriverLoadedForLeakChecks();
	if (!State->Context)
	{
		Error = std::string("no OpenGL 4.5 core context for the window: ") + SDL_GetError();
		if (State->Window) SDL_DestroyWindow(State->Window);
		SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
		return nullptr;
	}
	// The game thread draws with it.
	SDL_GL_MakeCurrent(State->Window, nullptr);
	State->bVSync = Options.bVSync;
	const char* Driver = SDL_GetCurrentVideoDriver();
	State->bRelativeMode = Driver && std::strcmp(Driver, "wayland") == 0;
	State->WakeEvent = SDL_RegisterEvents(1);
	State->WindowedX = Options.SizeX;
	State->WindowedY = Options.SizeY;
	State->bWantFullScreen = Options.bFullScreen;
	SDL_GL_GetDrawableSize(State->Window, &State->DrawableX, &State->DrawableY);
	return std::unique_ptr<FApplicationWindow>(new FApplicationWindow(std::move(State)));
}

FApplicationWindow::FApplicationWindow(std::unique_ptr<FState> InState) : State(std::move(InState))
{
}

FApplicationWindow::~FApplicationWindow()
{
	for (const auto& [Id, Controller] : State->Controllers) SDL_GameControllerClose(Controller);
	SDL_GL_DeleteContext(State->Context);
	SDL_DestroyWindow(State->Window);
	SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
}

void FApplicationWindow::RunEventLoop()
{
	for (;;)
	{
		SDL_Event Event;
		// Everything that came in at once is handled before the requests.
		for (bool bEvent = SDL_WaitEventTimeout(&Event, 100) != 0; bEvent; bEvent = SDL_PollEvent(&Event) != 0) HandleEvent(&Event);
		CarryOutRequests();
		std::lock_guard<std::mutex> Lock(State->Mutex);
		if (State->bStop) return;
	}
}

void FApplicationWindow::StopEventLoop()
{
	{
		std::lock_guard<std::mutex> Lock(State->Mutex);
		State->bStop = true;
	}
	StopWaiting();
}

void FApplicationWindow::Push(const FApplicationInput& Input)
{
	std::lock_guard<std::mutex> Lock(State->Mutex);
	State->Input.push_back(Input);
}

void FApplicationWindow::TakeInput(std::vector<FApplicationInput>& OutInput)
{
	OutInput.clear();
	std::lock_guard<std::mutex> Lock(State->Mutex);
	OutInput.swap(State->Input);
	// A key pressed and let go within one frame (a quick tap, or any press
	// while a busy machine's frame takes long) would reach the engine as up
	// for the whole frame, and whatever it drives would never see it down:
	// its release, and what came after it, wait for the next frame.
	for (size_t Index = 0; Index < OutInput.size(); ++Index)
	{
		const FApplicationInput& Input = OutInput[Index];
		if (Input.Kind != FApplicationInput::EKind::Key || Input.bDown) continue;
		const auto Pressed = [&Input](const FApplicationInput& Earlier) {
			return Earlier.Kind == FApplicationInput::EKind::Key && Earlier.bDown && Earlier.Key == Input.Key;
		};
		if (std::none_of(OutInput.begin(), OutInput.begin() + static_cast<std::ptrdiff_t>(Index), Pressed)) continue;
		State->Input.assign(OutInput.begin() + static_cast<std::ptrdiff_t>(Index), OutInput.end());
		OutInput.resize(Index);
		return;
	}
}

bool FApplicationWindow::MakeContextCurrent()
{
	if (SDL_GL_MakeCurrent(State->Window, State->Context) != 0) return false;
	if (!State->bContextCurrentOnGameThread)
	{
		State->bContextCurrentOnGameThread = true;
		// Adaptive vsync first (a late frame is shown at once), else plain.
		if (State->bVSync)
		{
			if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
		}
		else
		{
			SDL_GL_SetSwapInterval(0);
		}
	}
	return true;
}

void FApplicationWindow::ReleaseContext()
{
	SDL_GL_MakeCurrent(State->Window, nullptr);
}

void FApplicationWindow::SwapBuffers()
{
	SDL_GL_SwapWindow(State->Window);
}

void FApplicationWindow::GetDrawableSize(int32& OutSizeX, int32& OutSizeY) const
{
	std::lock_guard<std::mutex> Lock(State->Mutex);
	OutSizeX = State->DrawableX;
	OutSizeY = State->DrawableY;
}

void FApplicationWindow::GetWindowedSize(int32& OutSizeX, int32& OutSizeY) const
{
	std::lock_guard<std::mutex> Lock(State->Mutex);
	OutSizeX = State->WindowedX;
	OutSizeY = State->WindowedY;
}

void FApplicationWindow::RequestFullScreen(bool bFullScreen)
{
	{
		std::lock_guard<std::mutex> Lock(State->Mutex);
		State->bWantFullScreen = bFullScreen;
	}
	StopWaiting();
}

void FApplicationWindow::RequestMinimize()
{
	{
		std::lock_guard<std::mutex> Lock(State->Mutex);
		State->bWantMinimize = true;
	}
	StopWaiting();
}

void FApplicationWindow::RequestPointer(bool bCaptured, bool bCursorShown)
{
	{
		std::lock_guard<std::mutex> Lock(State->Mutex);
		if (State->bWantCaptured == bCaptured && State->bWantCursor == bCursorShown) return;
		State->bWantCaptured = bCaptured;
		State->bWantCursor = bCursorShown;
	}
	StopWaiting();
}

void FApplicationWindow::StopWaiting()
{
	SDL_Event Wake = {};
	Wake.type = State->WakeEvent;
	SDL_PushEvent(&Wake);
}

void FApplicationWindow::CarryOutRequests()
{
	bool bFullScreen = false;
	bool bMinimize = false;
	bool bCaptured = false;
	bool bCursor = true;
	{
		std::lock_guard<std::mutex> Lock(State->Mutex);
		bFullScreen = State->bWantFullScreen;
		bMinimize = State->bWantMinimize;
		State->bWantMinimize = false;
		bCaptured = State->bWantCaptured;
		bCursor = State->bWantCursor;
	}
	if (bFullScreen != bIsFullScreen.load())
	{
		int32 WindowedX = 0;
		int32 WindowedY = 0;
		GetWindowedSize(WindowedX, WindowedY);
		if (HasWindowManager(State->Window))
		{
			SDL_SetWindowFullscreen(State->Window, bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
			// Back at the size it had before, whatever the window manager remembered.
			if (!bFullScreen) SDL_SetWindowSize(State->Window, WindowedX, WindowedY);
		}
		else
		{
			// Nothing to ask: the window covers its display itself, without a border, and comes back.
			SDL_Rect Bounds = {0, 0, WindowedX, WindowedY};
			SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(State->Window), &Bounds);
			if (bFullScreen) SDL_GetWindowPosition(State->Window, &State->WindowedPosX, &State->WindowedPosY);
			SDL_SetWindowBordered(State->Window, bFullScreen ? SDL_FALSE : SDL_TRUE);
			SDL_SetWindowPosition(State->Window, bFullScreen ? Bounds.x : State->WindowedPosX, bFullScreen ? Bounds.y : State->WindowedPosY);
			SDL_SetWindowSize(State->Window, bFullScreen ? Bounds.w : WindowedX, bFullScreen ? Bounds.h : WindowedY);
		}
		bIsFullScreen = bFullScreen;
		UpdateDrawableSize();
	}
	if (bMinimize) SDL_MinimizeWindow(State->Window);
	if (bCaptured != State->bCaptured)
	{
		State->bCaptured = bCaptured;
		// Held inside the window; its moves are measured from where it is now.
		if (State->bRelativeMode)
			SDL_SetRelativeMouseMode(bCaptured ? SDL_TRUE : SDL_FALSE);
		else
			SDL_SetWindowGrab(State->Window, bCaptured ? SDL_TRUE : SDL_FALSE);
		int X = 0;
		int Y = 0;
		SDL_GetMouseState(&X, &Y);
		State->LastSeen = ToDrawable(float(X), float(Y));
	}
	if (bCursor != State->bCursorShown)
	{
		State->bCursorShown = bCursor;
		SDL_ShowCursor(bCursor ? SDL_ENABLE : SDL_DISABLE);
	}
}

void FApplicationWindow::UpdateDrawableSize()
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	SDL_GL_GetDrawableSize(State->Window, &SizeX, &SizeY);
	int32 WindowX = 0;
	int32 WindowY = 0;
	SDL_GetWindowSize(State->Window, &WindowX, &WindowY);
	bool bChanged = false;
	{
		std::lock_guard<std::mutex> Lock(State->Mutex);
		bChanged = SizeX != State->DrawableX || SizeY != State->DrawableY;
		State->DrawableX = SizeX;
		State->DrawableY = SizeY;
		if (!bIsFullScreen.load() && (SDL_GetWindowFlags(State->Window) & SDL_WINDOW_FULLSCREEN) == 0)
		{
			State->WindowedX = WindowX;
			State->WindowedY = WindowY;
		}
	}
	if (!bChanged || SizeX <= 0 || SizeY <= 0) return;
	FApplicationInput Input;
	Input.Kind = FApplicationInput::EKind::Resize;
	Input.Position = FVector2D(float(SizeX), float(SizeY));
	Push(Input);
}

FVector2D FApplicationWindow::ToDrawable(float WindowX, float WindowY) const
{
	// Window points to drawable pixels (they differ on high-density displays).
	int32 WindowSizeX = 0;
	int32 WindowSizeY = 0;
	SDL_GetWindowSize(State->Window, &WindowSizeX, &WindowSizeY);
	int32 SizeX = 0;
	int32 SizeY = 0;
	GetDrawableSize(SizeX, SizeY);
	const float ScaleX = WindowSizeX > 0 ? float(SizeX) / float(WindowSizeX) : 1.0f;
	const float ScaleY = WindowSizeY > 0 ? float(SizeY) / float(WindowSizeY) : 1.0f;
	return FVector2D(WindowX * ScaleX, WindowY * ScaleY);
}

void FApplicationWindow::HandleEvent(const void* Untyped)
{
	const SDL_Event& Event = *static_cast<const SDL_Event*>(Untyped);
	FApplicationInput Input;
	switch (Event.type)
	{
	case SDL_QUIT:
		Input.Kind = FApplicationInput::EKind::Close;
		Push(Input);
		return;
	case SDL_WINDOWEVENT:
		switch (Event.window.event)
		{
		case SDL_WINDOWEVENT_CLOSE:
			Input.Kind = FApplicationInput::EKind::Close;
			Push(Input);
			return;
		case SDL_WINDOWEVENT_SIZE_CHANGED:
		case SDL_WINDOWEVENT_RESIZED:
			UpdateDrawableSize();
			return;
		case SDL_WINDOWEVENT_MINIMIZED:
			Input.Kind = FApplicationInput::EKind::Minimized;
			Push(Input);
			return;
		case SDL_WINDOWEVENT_RESTORED:
			Input.Kind = FApplicationInput::EKind::Restored;
			Push(Input);
			return;
		default:
			return;
		}
	case SDL_KEYDOWN:
	case SDL_KEYUP:
	{
		// A held key repeats as the display sends it; the engine wants the press once.
		if (Event.key.repeat) return;
		const TCHAR* Name = SDLInputNames::KeyName(Event.key.keysym.sym);
		if (!Name) return;
		Input.Kind = FApplicationInput::EKind::Key;
		Input.Key = FKey(Name);
		Input.bDown = Event.type == SDL_KEYDOWN;
		Push(Input);
		return;
	}
	case SDL_MOUSEMOTION:
		if (IsFromTouch(Event.motion.which)) return;
		{
			Input.Kind = FApplicationInput::EKind::MouseMove;
			const FVector2D At = ToDrawable(float(Event.motion.x), float(Event.motion.y));
			if (!State->bCaptured)
			{
				State->Pointer = State->LastSeen = At;
				Input.Position = At;
				Push(Input);
				return;
			}
			// A captured pointer moves a position of its own by what the real one
			// moved, and the real one goes back to the middle before it reaches an
			// edge (that move of its own measures nothing), so it turns for ever.
			// Wayland moves no pointer for a program: there SDL's relative mode
			// holds it and reports the motion.
			if (State->bRelativeMode)
			{
				const FVector2D Moved = ToDrawable(float(Event.motion.xrel), float(Event.motion.yrel));
				if (Moved.X == 0.0f && Moved.Y == 0.0f) return;
				State->Pointer = State->Pointer + Moved;
				Input.Position = State->Pointer;
				Push(Input);
				return;
			}
			const FVector2D Delta = At - State->LastSeen;
			State->LastSeen = At;
			if (Delta.X == 0.0f && Delta.Y == 0.0f) return;
			State->Pointer = State->Pointer + Delta;
			Input.Position = State->Pointer;
			Push(Input);
			int32 SizeX = 0;
			int32 SizeY = 0;
			GetDrawableSize(SizeX, SizeY);
			const bool bNearEdge = At.X < SizeX * 0.25f || At.X > SizeX * 0.75f || At.Y < SizeY * 0.25f || At.Y > SizeY * 0.75f;
			// A pointer merely passing over the window while the person works elsewhere stays theirs.
			const bool bFocused = (SDL_GetWindowFlags(State->Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
			if (!bNearEdge || !bFocused) return;
			int WindowX = 0;
			int WindowY = 0;
			SDL_GetWindowSize(State->Window, &WindowX, &WindowY);
			SDL_WarpMouseInWindow(State->Window, WindowX / 2, WindowY / 2);
			State->LastSeen = ToDrawable(float(WindowX / 2), float(WindowY / 2));
			return;
		}
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	{
		if (IsFromTouch(Event.button.which)) return;
		const TCHAR* Name = SDLInputNames::MouseButtonName(Event.button.button);
		if (!Name) return;
		if (!State->bCaptured)
		{
			// Where the button went down, even when no motion came before it.
			State->Pointer = ToDrawable(float(Event.button.x), float(Event.button.y));
			Input.Kind = FApplicationInput::EKind::MouseMove;
			Input.Position = State->Pointer;
			Push(Input);
		}
		Input.Kind = FApplicationInput::EKind::MouseButton;
		Input.Key = FKey(Name);
		Input.bDown = Event.type == SDL_MOUSEBUTTONDOWN;
		Push(Input);
		return;
	}
	case SDL_MOUSEWHEEL:
	{
		if (IsFromTouch(Event.wheel.which)) return;
		float Notches = Event.wheel.preciseY;
		if (Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) Notches = -Notches;
		if (Notches == 0.0f) return;
		Input.Kind = FApplicationInput::EKind::MouseWheel;
		Input.Value = Notches;
		Push(Input);
		return;
	}
	case SDL_FINGERDOWN:
	case SDL_FINGERMOTION:
	case SDL_FINGERUP:
	{
		auto Found = State->Fingers.find(Event.tfinger.fingerId);
		if (Found == State->Fingers.end())
		{
			if (Event.type != SDL_FINGERDOWN) return;
			// The lowest touch index no finger down holds.
			uint32 Free = 0;
			for (bool bTaken = true; bTaken && Free < EKeys::NUM_TOUCH_KEYS; Free += bTaken ? 1 : 0)
			{
				bTaken = false;
				for (const auto& [Id, Index] : State->Fingers) bTaken |= Index == Free;
			}
			if (Free >= EKeys::NUM_TOUCH_KEYS) return;
			Found = State->Fingers.emplace(Event.tfinger.fingerId, Free).first;
		}
		int32 SizeX = 0;
		int32 SizeY = 0;
		GetDrawableSize(SizeX, SizeY);
		Input.Kind = FApplicationInput::EKind::Touch;
		Input.Finger = Found->second;
		Input.Position = FVector2D(Event.tfinger.x * float(SizeX), Event.tfinger.y * float(SizeY));
		Input.TouchType = Event.type == SDL_FINGERDOWN ? ETouchType::Began : Event.type == SDL_FINGERUP ? ETouchType::Ended : ETouchType::Moved;
		if (Event.type == SDL_FINGERUP) State->Fingers.erase(Found);
		Push(Input);
		return;
	}
	case SDL_CONTROLLERDEVICEADDED:
		if (SDL_GameController* Controller = SDL_GameControllerOpen(Event.cdevice.which))
		{
			State->Controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller))] = Controller;
		}
		return;
	case SDL_CONTROLLERDEVICEREMOVED:
		if (auto Found = State->Controllers.find(Event.cdevice.which); Found != State->Controllers.end())
		{
			SDL_GameControllerClose(Found->second);
			State->Controllers.erase(Found);
		}
		return;
	case SDL_CONTROLLERBUTTONDOWN:
	case SDL_CONTROLLERBUTTONUP:
	{
		const TCHAR* Name = SDLInputNames::GamepadButtonName(Event.cbutton.button);
		if (!Name) return;
		Input.Kind = FApplicationInput::EKind::Key;
		Input.Key = FKey(Name);
		Input.bDown = Event.type == SDL_CONTROLLERBUTTONDOWN;
		Input.bGamepad = true;
		Push(Input);
		return;
	}
	case SDL_CONTROLLERAXISMOTION:
	{
		const SDLInputNames::FAxis Axis = SDLInputNames::GamepadAxis(Event.caxis.axis);
		if (!Axis.Name) return;
		float Value = float(Event.caxis.value) / 32767.0f;
		Value = FMath::Clamp(Value * Axis.Sign, -1.0f, 1.0f);
		if (!Axis.PressName && FMath::Abs(Value) < StickDeadZone) Value = 0.0f;
		Input.Kind = FApplicationInput::EKind::Axis;
		Input.Key = FKey(Axis.Name);
		Input.Value = Value;
		Input.bGamepad = true;
		Push(Input);
		if (!Axis.PressName) return;
		// A trigger is a key too, pressed past half way.
		bool& bDown = State->TriggersDown[{Event.caxis.which, Event.caxis.axis}];
		const bool bNowDown = Value >= TriggerPressed;
		if (bNowDown == bDown) return;
		bDown = bNowDown;
		Input.Kind = FApplicationInput::EKind::Key;
		Input.Key = FKey(Axis.PressName);
		Input.bDown = bNowDown;
		Push(Input);
		return;
	}
	default:
		return;
	}
}
