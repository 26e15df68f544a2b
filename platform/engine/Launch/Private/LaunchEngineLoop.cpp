#include "LaunchEngineLoop.h"

#include "ApplicationWindow.h"
#include "Content/ContentManifest.h"
#include "Fonts/SlateFont.h"
#include "GameFramework/GameViewportClient.h"
#include "OpenGLDrv.h"
#include "PngFile.h"
#include "HAL/PlatformMisc.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/SceneDrawer.h"
#include "Sound/AudioDevice.h"
#include "StandInHeadMountedDisplay.h"
#include "WholeNumberOption.h"
#include "World/Engine.h"
#include "World/GameMapsSettings.h"

#include <nlohmann/json.hpp>

#include <signal.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

FEngineLoop GEngineLoop;

namespace
{
volatile std::sig_atomic_t GStopSignal = 0;
// When the first stop signal came, in milliseconds since the handlers were
// installed (a sig_atomic_t holds the time of a run of weeks).
volatile std::sig_atomic_t GStopSignalMilliseconds = 0;
long GHandlersInstalledMilliseconds = 0;
// A second signal this soon after the first is taken as the same request:
// tools such as timeout signal the viewer and then its process group.
constexpr long RepeatedStopSignalWindowMilliseconds = 1000;

long MonotonicMilliseconds()
{
	timespec Now = {};
	clock_gettime(CLOCK_MONOTONIC, &Now);
	return static_cast<long>(Now.tv_sec) * 1000 + Now.tv_nsec / 1000000;
}

extern "C" void RecordStopSignal(int Signal)
{
	// Only async-signal-safe calls here: clock_gettime, signal and raise.
	const long Now = MonotonicMilliseconds() - GHandlersInstalledMilliseconds;
	if (GStopSignal == 0)
	{
		GStopSignal = Signal;
		GStopSignalMilliseconds = static_cast<std::sig_atomic_t>(Now);
		return;
	}
	if (Now - GStopSignalMilliseconds < RepeatedStopSignalWindowMilliseconds) return;
	// A later signal, should the frame never end, ends the process as the default would.
	signal(Signal, SIG_DFL);
	raise(Signal);
}
}

void InstallStopSignalHandlers()
{
	GHandlersInstalledMilliseconds = MonotonicMilliseconds();
	struct sigaction Action = {};
	Action.sa_handler = &RecordStopSignal;
	sigemptyset(&Action.sa_mask);
	sigaction(SIGINT, &Action, nullptr);
	sigaction(SIGTERM, &Action, nullptr);
}

bool WasStopSignalled()
{
	return GStopSignal != 0;
}

namespace
{
// The first word of the command line when it is a level, not a switch.
FString StartupLevelFromCommandLine(const FString& CmdLine)
{
	const FString Trimmed = CmdLine.TrimStart();
	const bool bSwitch = Trimmed.StartsWith(TEXT("-")) || (Trimmed.StartsWith(TEXT("/")) && !Trimmed.StartsWith(TEXT("/Game/")));
	if (Trimmed.IsEmpty() || bSwitch) return FString();
	// Up to the first blank outside double quotes (an option value may hold blanks).
	bool bInQuotes = false;
	int32 End = 0;
	for (; End < Trimmed.Len(); ++End)
	{
		if (Trimmed[End] == TEXT('"'))
			bInQuotes = !bInQuotes;
		else if (Trimmed[End] == TEXT(' ') && !bInQuotes)
			break;
	}
	return Trimmed.Left(End);
}

// A number as written in an option, finite as a float.
bool ParseFiniteFloat(const FString& Text, float& Out)
{
	const std::string Written = TCHAR_TO_UTF8(*Text.TrimStartAndEnd());
	if (Written.empty()) return false;
	char* End = nullptr;
	const double Value = std::strtod(Written.c_str(), &End);
	if (*End != '\0' || !(std::fabs(Value) <= FLT_MAX)) return false;
	Out = static_cast<float>(Value);
	return true;
}

void ReportBadValue(const char* Option, const FString& Value, const FString& Part, const char* Wanted)
{
	std::fprintf(stderr, "%s%s: \"%s\" is not %s\n", Option, TCHAR_TO_UTF8(*Value), TCHAR_TO_UTF8(*Part), Wanted);
}

void LoadProjectModules()
{
	const nlohmann::json& Project = FContentManifest::Get().GetProjectSettings();
	const auto Modules = Project.find("modules");
	if (Modules == Project.end() || !Modules->is_array()) return;
	for (const auto& Name : *Modules)
	{
		if (Name.is_string()) FModuleManager::Get().LoadModule(FName(FString(Name.get<std::string>().c_str())));
	}
}
}

void FEngineLoop::SetProgramSwitches(const FString& InProgramName, const FString& InUsage, const TArray<FCommandLineSwitch>& InSwitches)
{
	ProgramName = InProgramName;
	Usage = InUsage;
	ProgramSwitches = InSwitches;
	bCheckSwitches = true;
}

int32 FEngineLoop::ReadFrameBound(const FString& CommandLine)
{
	MaxFrames = 0;
	FString Frames;
	if (!FParse::Value(*CommandLine, TEXT("-Frames="), Frames)) return 0;
	if (ParseWholeNumber(Frames, 1, INT64_MAX, MaxFrames)) return 0;
	const FString Prefix = ProgramName.IsEmpty() ? FString() : ProgramName + TEXT(": ");
	std::fprintf(stderr, "%s-Frames=%s: the frame bound must be a positive integer\n", TCHAR_TO_UTF8(*Prefix), TCHAR_TO_UTF8(*Frames));
	return CommandLineFailedStatus;
}

int32 FEngineLoop::PreInit(const TCHAR* CmdLine)
{
	const FString CommandLine(CmdLine ? CmdLine : TEXT(""));
	FCommandLine::Set(*CommandLine);
	FPlatformMisc::ResetExitRequest();
	FrameCount = 0;
	if (bCheckSwitches)
	{
		TArray<FCommandLineSwitch> Known = ProgramSwitches;
		Known.Append(EngineCommandLineSwitches());
		if (CommandLineAsksForHelp(CommandLine))
		{
			std::fputs(TCHAR_TO_UTF8(*DescribeCommandLineSwitches(Usage, Known)), stdout);
			std::fflush(stdout);
			return HelpShownStatus;
		}
		const FString Problem = CheckCommandLineSwitches(CommandLine, Known);
		if (!Problem.IsEmpty())
		{
			std::fprintf(stderr, "%s: %s\n", TCHAR_TO_UTF8(*ProgramName), TCHAR_TO_UTF8(*Problem));
			return CommandLineFailedStatus;
		}
	}
	if (const int32 Status = ReadFrameBound(CommandLine)) return Status;
	bRealTime = FParse::Param(*CommandLine, TEXT("RealTime"));
	NextFrameTime = std::chrono::steady_clock::now();
	StartupURL = StartupLevelFromCommandLine(CommandLine);
	InputScript = FStandInInputScript();
	FString ScriptPath;
	if (FParse::Value(*CommandLine, TEXT("-InputScript="), ScriptPath))
	{
		FString Error;
		const bool bLoaded = InputScript.LoadFromFile(ScriptPath, Error);
		if (!Error.IsEmpty()) std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*Error.TrimEnd()));
		if (!bLoaded) return InputScriptFailedStatus;
	}
	StandInDisplayType = -1;
	StandInDisplaySensors = 2;
	FString Display;
	if (FParse::Value(*CommandLine, TEXT("-StandInHMD="), Display, false))
	{
		FString Type = Display;
		FString Sensors;
		const bool bSensors = Display.Split(TEXT(","), &Type, &Sensors);
		int64 TypeValue = 0;
		int64 SensorsValue = StandInDisplaySensors;
		for (const FString* Part : {&Type, &Sensors})
		{
			if (Part == &Sensors && !bSensors) continue;
			if (!ParseWholeNumber(*Part, INT32_MIN, INT32_MAX, Part == &Type ? TypeValue : SensorsValue))
			{
				ReportBadValue("-StandInHMD=", Display, *Part, "a whole number");
				return BadOptionStatus;
			}
		}
		StandInDisplaySensors = static_cast<int32>(FMath::Max<int64>(SensorsValue, 0));
		StandInDisplayType = static_cast<int32>(FMath::Max<int64>(TypeValue, 0));
	}
	bStandInHands = false;
	FString Hands;
	if (FParse::Value(*CommandLine, TEXT("-StandInHands="), Hands, false))
	{
		TArray<FString> Parts;
		// Empty parts are kept, so "1,,2,3" is told as a missing number.
		Hands.ParseIntoArray(Parts, TEXT(","), false);
		if (Parts.Num() != 4)
		{
			std::fprintf(stderr, "-StandInHands=%s: takes four numbers X,Y,Z,Pitch\n", TCHAR_TO_UTF8(*Hands));
			return BadOptionStatus;
		}
		// A pose that is not finite would reach every trace from the hands.
		float Values[4];
		for (int32 Index = 0; Index < 4; ++Index)
		{
			if (!ParseFiniteFloat(Parts[Index], Values[Index]))
			{
				ReportBadValue("-StandInHands=", Hands, Parts[Index], "a finite number");
				return BadOptionStatus;
			}
		}
		StandInHandPosition = FVector(Values[0], Values[1], Values[2]);
		StandInHandPitch = Values[3];
		bStandInHands = true;
	}
	FString ScreenshotError;
	if (!Screenshots.Parse(CommandLine, ScreenshotError) || !Screenshots.FitFrameBound(MaxFrames, ScreenshotError))
	{
		std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*ScreenshotError));
		return InputScriptFailedStatus;
	}
	bPictureFailed = false;
	FrameTimes.Reset();
	FScenePictureQuality Quality;
	if (FParse::Param(*CommandLine, TEXT("NoMSAA"))) Quality.Samples = 1;
	StandIn::SetPictureQuality(Quality);
	OpenGLDrv::RegisterSceneDrawer();
	OpenWindow(CommandLine);
	if (StartupURL.IsEmpty()) StartupURL = UGameMapsSettings::GetGameDefaultMap();

	if (!GEngine) GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("GameEngine"));
	return GEngine ? 0 : 1;
}

int32 FEngineLoop::Init()
{
	if (!GEngine) return 1;
	GEngine->Init();
	LoadProjectModules();
	if (StandInDisplayType >= 0)
	{
		auto Display = FStandInHeadMountedDisplay::Install(StandInDisplayType, StandInDisplaySensors);
		if (bStandInHands)
		{
			const FRotator Held(StandInHandPitch, 0.0f, 0.0f);
			const FVector& At = StandInHandPosition;
			Display->SetHandPose(EControllerHand::Left, Held, FVector(At.X, -At.Y, At.Z));
			Display->SetHandPose(EControllerHand::Right, Held, At);
		}
	}
	// Sized before the level opens: the widgets its start of play builds lay
	// themselves out for the viewport they will be shown in.
	if (GEngine->GameViewport) GEngine->GameViewport->SetViewportSize(FVector2D(float(Screenshots.SizeX), float(Screenshots.SizeY)));
	FString Error;
	if (!GEngine->LoadMap(FURL(StartupURL), Error))
	{
		std::fprintf(stderr, "Cannot open the first level: %s\n", TCHAR_TO_UTF8(*Error));
		return 1;
	}
	if (GEngine->GameViewport) GEngine->GameViewport->SetViewportSize(FVector2D(float(Screenshots.SizeX), float(Screenshots.SizeY)));
	if (Window && GEngine->GameViewport) GEngine->GameViewport->SetFullscreen(bViewportFullScreen);
	bInitialized = true;
	return 0;
}

bool FEngineLoop::TakePicture(TArray<FColor>& Pixels, int32& SizeX, int32& SizeY, const FString& ForPath)
{
	const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
	if (!World) return false;
	FlushRenderingCommands();
	if (StandIn::TakeViewportPicture(*World, Pixels, SizeX, SizeY)) return true;
	// The drawer said why when it could not start.
	if (!StandIn::SceneDrawerFailed())
		std::fprintf(stderr, "%s: the viewport could not be drawn\n", TCHAR_TO_UTF8(*(ForPath.IsEmpty() ? FString(TEXT("Window")) : ForPath)));
	if (!ForPath.IsEmpty()) bPictureFailed = true;
	return false;
}

void FEngineLoop::WritePixels(const FString& Path, const TArray<FColor>& Pixels, int32 SizeX, int32 SizeY)
{
	FString Error;
	if (!OpenGLDrv::WritePng(Path, SizeX, SizeY, Pixels, Error))
	{
		std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*Error));
		bPictureFailed = true;
	}
}

void FEngineLoop::WritePicture(const FString& Path)
{
	if (bPictureFailed) return;
	// A picture without its text is not the picture asked for; the font said why it is missing.
	if (!FSlateFont::Get().IsLoaded())
	{
		bPictureFailed = true;
		return;
	}
	// A window shows each frame: the picture after the last one is the one it shows.
	if (Window && ShownFrame == FrameCount)
	{
		WritePixels(Path, ShownPixels, ShownSizeX, ShownSizeY);
		return;
	}
	TArray<FColor> Pixels;
	int32 SizeX = 0;
	int32 SizeY = 0;
	if (TakePicture(Pixels, SizeX, SizeY, Path)) WritePixels(Path, Pixels, SizeX, SizeY);
}

void FEngineLoop::Tick()
{
	if (!GEngine) return;
	const auto Start = std::chrono::steady_clock::now();
	// In a window a frame lasts as long as it took; a stall (the window
	// dragged, the machine busy) counts as a quarter of a second at most.
	float DeltaSeconds = FrameDeltaSeconds;
	if (Window && bHasLastFrameStart) DeltaSeconds = FMath::Min(std::chrono::duration<float>(Start - LastFrameStart).count(), 0.25f);
	LastFrameStart = Start;
	bHasLastFrameStart = true;
	if (Window) ApplyWindowInput();
	InputScript.Apply(GEngine->GetGameWorld(), FrameCount);
	GEngine->Tick(DeltaSeconds);
	++FrameCount;
	if (Window)
	{
		SyncWindowWishes();
		PresentFrame();
	}
	else if (Screenshots.IsWantedAfterFrame(FrameCount))
	{
		WritePicture(Screenshots.PathForFrame(FrameCount));
	}
	if (bRealTime && !Window)
	{
		// The next frame starts one frame length after this one began; a loop
		// that fell behind by more than a frame starts afresh instead of racing.
		const auto Now = std::chrono::steady_clock::now();
		const auto Frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(FrameDeltaSeconds));
		NextFrameTime += Frame;
		if (NextFrameTime + Frame < Now) NextFrameTime = Now;
		std::this_thread::sleep_until(NextFrameTime);
	}
	FrameTimes.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
}

bool FEngineLoop::ShouldExit() const
{
	return IsEngineExitRequested() || WasStopSignalled() || bCloseRequested || (MaxFrames > 0 && FrameCount >= MaxFrames);
}

void FEngineLoop::Exit()
{
	if (bInitialized && Screenshots.IsWanted()) WritePicture(Screenshots.Path);
	if (GEngine)
	{
		GEngine->PreExit();
		const FString Times = FrameTimes.Describe();
		if (!Times.IsEmpty())
		{
			std::printf("%s\n", TCHAR_TO_UTF8(*Times));
			std::fflush(stdout);
		}
		GEngine->RemoveFromRoot();
		GEngine->MarkPendingKill();
		GEngine = nullptr;
	}
	FAudioDevice::Get().Shutdown();
	FModuleManager::Get().UnloadModulesAtShutdown();
	// Whatever the render thread still has queued runs before the objects go.
	StopRenderingThread();
	CollectGarbage();
	OpenGLDrv::ReleaseWindowPresent();
	StandIn::ReleaseSceneDrawer();
	bInitialized = false;
}
