#include "LaunchEngineLoop.h"

#include "Content/ContentManifest.h"
#include "GameFramework/GameViewportClient.h"
#include "OpenGLDrv.h"
#include "PngFile.h"
#include "HAL/PlatformMisc.h"
#include "Rendering/RenderingThread.h"
#include "Rendering/SceneDrawer.h"
#include "StandInHeadMountedDisplay.h"
#include "World/Engine.h"
#include "World/GameMapsSettings.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <thread>

FEngineLoop GEngineLoop;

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
		if (Trimmed[End] == TEXT('"')) bInQuotes = !bInQuotes;
		else if (Trimmed[End] == TEXT(' ') && !bInQuotes) break;
	}
	return Trimmed.Left(End);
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

int32 FEngineLoop::PreInit(const TCHAR* CmdLine)
{
	const FString CommandLine(CmdLine ? CmdLine : TEXT(""));
	FCommandLine::Set(*CommandLine);
	FPlatformMisc::ResetExitRequest();
	FrameCount = 0;
	MaxFrames = 0;
	int32 Frames = 0;
	if (FParse::Value(*CommandLine, TEXT("-Frames="), Frames)) MaxFrames = Frames > 0 ? Frames : 0;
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
		if (Display.Split(TEXT(","), &Type, &Sensors)) StandInDisplaySensors = FMath::Max(FCString::Atoi(*Sensors), 0);
		StandInDisplayType = FMath::Max(FCString::Atoi(*Type), 0);
	}
	bStandInHands = false;
	FString Hands;
	if (FParse::Value(*CommandLine, TEXT("-StandInHands="), Hands, false))
	{
		TArray<FString> Parts;
		Hands.ParseIntoArray(Parts, TEXT(","), true);
		if (Parts.Num() != 4)
		{
			std::fprintf(stderr, "-StandInHands= takes X,Y,Z,Pitch\n");
			return 1;
		}
		StandInHandPosition = FVector(FCString::Atof(*Parts[0]), FCString::Atof(*Parts[1]), FCString::Atof(*Parts[2]));
		StandInHandPitch = FCString::Atof(*Parts[3]);
		bStandInHands = true;
	}
	FString ScreenshotError;
	if (!Screenshots.Parse(CommandLine, ScreenshotError))
	{
		std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*ScreenshotError));
		return InputScriptFailedStatus;
	}
	bPictureFailed = false;
	OpenGLDrv::RegisterSceneDrawer();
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
	FString Error;
	if (!GEngine->LoadMap(FURL(StartupURL), Error))
	{
		std::fprintf(stderr, "Cannot open the first level: %s\n", TCHAR_TO_UTF8(*Error));
		return 1;
	}
	if (GEngine->GameViewport) GEngine->GameViewport->SetViewportSize(FVector2D(float(Screenshots.SizeX), float(Screenshots.SizeY)));
	bInitialized = true;
	return 0;
}

void FEngineLoop::WritePicture(const FString& Path)
{
	const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
	if (!World || bPictureFailed) return;
	FlushRenderingCommands();
	TArray<FColor> Pixels;
	int32 SizeX = 0;
	int32 SizeY = 0;
	if (!StandIn::TakeViewportPicture(*World, Pixels, SizeX, SizeY))
	{
		// The drawer said why when it could not start.
		if (!StandIn::SceneDrawerFailed()) std::fprintf(stderr, "%s: the viewport could not be drawn\n", TCHAR_TO_UTF8(*Path));
		bPictureFailed = true;
		return;
	}
	FString Error;
	if (!OpenGLDrv::WritePng(Path, SizeX, SizeY, Pixels, Error))
	{
		std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*Error));
		bPictureFailed = true;
	}
}

void FEngineLoop::Tick()
{
	if (!GEngine) return;
	InputScript.Apply(GEngine->GetGameWorld(), FrameCount);
	GEngine->Tick(FrameDeltaSeconds);
	++FrameCount;
	if (Screenshots.IsWantedAfterFrame(FrameCount)) WritePicture(Screenshots.PathForFrame(FrameCount));
	if (!bRealTime) return;
	// The next frame starts one frame length after this one began; a loop
	// that fell behind by more than a frame starts afresh instead of racing.
	const auto Now = std::chrono::steady_clock::now();
	const auto Frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(FrameDeltaSeconds));
	NextFrameTime += Frame;
	if (NextFrameTime + Frame < Now) NextFrameTime = Now;
	std::this_thread::sleep_until(NextFrameTime);
}

bool FEngineLoop::ShouldExit() const
{
	return IsEngineExitRequested() || (MaxFrames > 0 && FrameCount >= MaxFrames);
}

void FEngineLoop::Exit()
{
	if (bInitialized && Screenshots.IsWanted()) WritePicture(Screenshots.Path);
	if (GEngine)
	{
		GEngine->PreExit();
		GEngine->RemoveFromRoot();
		GEngine->MarkPendingKill();
		GEngine = nullptr;
	}
	FModuleManager::Get().UnloadModulesAtShutdown();
	// Whatever the render thread still has queued runs before the objects go.
	StopRenderingThread();
	CollectGarbage();
	StandIn::ReleaseSceneDrawer();
	bInitialized = false;
}
