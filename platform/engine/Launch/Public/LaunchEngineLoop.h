#pragma once

// FEngineLoop: the life of a program on the engine: PreInit (command line,
// engine object), Init (the project's modules, the first level), Tick (one
// frame of the fixed length FrameDeltaSeconds headless, of the real time
// the last one took in a window) until exit is requested,
// Exit (the level ends, modules shut down, a render thread the program
// started is stopped, everything is freed). The game thread is the thread
// that runs the loop; rendering stays in the render module's mode
// (immediate unless the program starts the render thread).
//
// Command line: an optional first word without a leading "-" is the level
// to open, with its options ("/Game/Maps/BasicLevel?Option"); without one
// the project's default map opens. The stand-in's own option -Frames=N ends
// the loop after N frames, so headless runs end (0 or absent: no bound);
// -RealTime paces the frames to the wall clock (FrameDeltaSeconds each), so
// a bounded run lasts long enough for a peer, such as a live-link host.
// -InputScript=path plays player input from a file (StandInInputScript.h).
// -Screenshot=, -ScreenshotFrames=, -ResX=, -ResY= write the viewport's
// pictures as PNG files (StandInScreenshots.h, drawn through OpenGLDrv):
// where no GL context can be made, or no font to draw text with, one line
// says so, the run goes on headless and ends with status 2. A
// -ScreenshotFrames= frame after the -Frames= bound is refused before the
// run starts.
// -StandInHMD=Type[,Sensors] puts a stand-in head-mounted display of that
// device type (and tracking-sensor count, default 2) in before the first
// level opens, so the VR modes start headless. -StandInHands=X,Y,Z,Pitch
// holds its two controllers at (X, -Y, Z) (left) and (X, Y, Z) (right) from
// the tracking origin, pitched by Pitch degrees (no effect without a display).
//
// A window (ApplicationWindow.h): where a display can be opened and
// -RenderOffScreen is not given, PreInit opens one, titled with the
// -scene= file's name, -ResX by -ResY (default 1280 by 720), windowed or
// -FullScreen (-Windowed says the default), vsync on unless -NoVSync. The
// program's main thread then runs the window's event loop (RunWithWindow)
// while the engine loop runs on a game thread of its own: each frame takes
// the live input since the last one, ticks by the real time elapsed, shows
// the viewport's picture in the window and carries the viewport's full
// screen, minimised and pointer wishes to it. Closing the window ends the
// run after its frame, as Quit does. Without a display one line says so
// and the run is the headless one.
//
// The run's summary ends with the frames' wall-clock lengths (FrameTimes.h).
//
// A program that names its own switches (SetProgramSwitches) gets -help
// (the list of every switch, then the loop does not start) and one line
// for a word it does not know, a switch without its value or a -Frames=
// that is not a positive integer, with CommandLineFailedStatus.
// SIGINT and SIGTERM (InstallStopSignalHandlers) end the run after the
// frame that is running, as its frame bound would.
//
// Modules: the content manifest's project section may list the modules to
// load at Init ("modules": ["QuarelVRViewer", ...]); a name without a
// registered module is skipped.

#include "CommandLineSwitches.h"
#include "CoreMinimal.h"
#include "FrameTimes.h"
#include "StandInInputScript.h"
#include "StandInScreenshots.h"

#include <chrono>
#include <memory>
#include <vector>

class FApplicationWindow;
struct FApplicationInput;
class FApplicationWindowGLContext;

class FEngineLoop
{
public:
	static constexpr float FrameDeltaSeconds = 1.0f / 60.0f;

	// The status of a run whose input script cannot be read.
	static constexpr int32 InputScriptFailedStatus = 2;
	// The status of a command line with a word that cannot be used as written.
	static constexpr int32 CommandLineFailedStatus = 2;
	// PreInit's answer when it printed the switches for -help: the program ends, successfully.
	static constexpr int32 HelpShownStatus = -1;

	// The program's name, what its usage line says and the switches it
	// reads itself, beside the loop's own (EngineCommandLineSwitches).
	void SetProgramSwitches(const FString& InProgramName, const FString& InUsage, const TArray<FCommandLineSwitch>& InSwitches);

	// The status of a run whose stand-in device option (-StandInHMD,
	// -StandInHands) holds a value that is not a number it can use.
	static constexpr int32 BadOptionStatus = 2;
	// The status of a run whose pictures could not be drawn or written.
	static constexpr int32 PictureFailedStatus = 2;

	// Non-zero when the loop cannot start: InputScriptFailedStatus (after
	// the file and the reason on standard error), CommandLineFailedStatus
	// (after one line on standard error), BadOptionStatus (after the
	// option and its value), HelpShownStatus, else 1.
	int32 PreInit(const TCHAR* CmdLine);
	// Non-zero (after a message on standard error) when the first level cannot be opened.
	int32 Init();
	void Tick();
	void Exit();

	// Exit was requested, a stop signal came, or the frame bound is reached.
	bool ShouldExit() const;
	int64 GetFrameCount() const { return FrameCount; }
	// A picture the command line asked for could not be drawn or written.
	bool PictureFailed() const { return bPictureFailed; }
	bool IsRealTime() const { return bRealTime; }
	bool HasWindow() const { return Window != nullptr; }
	// With a window: runs Init, the frames and Exit on a game thread while
	// this (the main) thread runs the window's event loop; the status of
	// the run, as the headless loop's.
	int32 RunWithWindow();
	// Init, Tick until ShouldExit, Exit: the status of the run.
	int32 RunEngineLoop();

	FEngineLoop();
	~FEngineLoop();

private:
	// Opens the window the command line asks for; false (after one line) when the run stays headless.
	void OpenWindow(const FString& CommandLine);
	void CloseWindow();
	// Game thread, once per frame: the window's input into the engine, and the viewport's wishes into the window.
	void ApplyWindowInput();
	void SyncWindowWishes();
	// The frame's picture into the window, and into a file when one is wanted after it.
	void PresentFrame();
	// The viewport's picture; false (after one line, once) when it cannot be drawn.
	bool TakePicture(TArray<FColor>& Pixels, int32& SizeX, int32& SizeY, const FString& ForPath);
	void WritePixels(const FString& Path, const TArray<FColor>& Pixels, int32 SizeX, int32 SizeY);

	int32 ReadFrameBound(const FString& CommandLine);

	FString ProgramName;
	FString Usage;
	TArray<FCommandLineSwitch> ProgramSwitches;
	bool bCheckSwitches = false;

	// The viewport's picture into Path (a PNG file); on failure one line and PictureFailed.
	void WritePicture(const FString& Path);

	FString StartupURL;
	FStandInScreenshots Screenshots;
	bool bPictureFailed = false;
	FStandInInputScript InputScript;
	int32 StandInDisplayType = -1;
	int32 StandInDisplaySensors = 2;
	bool bStandInHands = false;
	FVector StandInHandPosition = FVector::ZeroVector;
	float StandInHandPitch = 0.0f;
	int64 FrameCount = 0;
	int64 MaxFrames = 0;
	bool bInitialized = false;
	bool bRealTime = false;
	std::chrono::steady_clock::time_point NextFrameTime;
	FFrameTimes FrameTimes;

	std::unique_ptr<FApplicationWindow> Window;
	std::unique_ptr<FApplicationWindowGLContext> WindowContext;
	std::vector<FApplicationInput> WindowInput;
	std::chrono::steady_clock::time_point LastFrameStart;
	bool bHasLastFrameStart = false;
	bool bCloseRequested = false;
	bool bViewportFullScreen = false;
	bool bMinimizeAsked = false;
	bool bWindowMinimized = false;
	bool bPresentFailed = false;
	// The last picture the window showed, kept for the picture written at exit.
	TArray<FColor> ShownPixels;
	int32 ShownSizeX = 0;
	int32 ShownSizeY = 0;
	int64 ShownFrame = -1;
};

// The program's loop.
extern FEngineLoop GEngineLoop;

// SIGINT and SIGTERM ask the loop to end after its frame. A second one
// within a second of the first is the same request;
// a later one ends the process at once.
void InstallStopSignalHandlers();
bool WasStopSignalled();
