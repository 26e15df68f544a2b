// The viewer's process: the engine's launcher owns it. Right after the load
// a summary of what the load left out goes to standard output, and at the
// end of a run a short summary of the scene that was open. A scene file
// that could not be read is named on standard error with the reason once its
// level has loaded, and the process ends with status 2 (after its frames, as
// the viewer keeps running on an empty level). -help lists every switch.

#include "Launch.h"
#include "LaunchEngineLoop.h"
#include "QuarelSceneSummary.h"
#include "QuarelViewerSwitches.h"
#include "World/WorldDelegates.h"

#include <cstdio>

namespace
{
constexpr int SceneFileFailedStatus = 2;
bool bSceneFileFailed = false;

// A scene file that could not be read is told as soon as its level has
// loaded (its first frame), once per level.
void TellSceneFileProblem(UWorld* World)
{
	static const UWorld* Told = nullptr;
	if (!World || World == Told) return;
	Told = World;
	const FString Problem = DescribeSceneFileProblem(World);
	if (Problem.IsEmpty()) return;
	bSceneFileFailed = true;
	std::fputs(TCHAR_TO_UTF8(*Problem), stderr);
	std::fflush(stderr);
}

// Worlds are cleaned up on every level change too; only the last one,
// torn down as the loop ends, is described.
void DescribeSceneAtExit(UWorld* World)
{
	if (!GEngineLoop.ShouldExit()) return;
	TellSceneFileProblem(World);
	const FString Summary = DescribeScene(World, GEngineLoop.GetFrameCount()) + TEXT("Pawn after the run: ") + DescribePawn(World) + TEXT("\n");
	std::fputs(TCHAR_TO_UTF8(*Summary), stdout);
	std::fflush(stdout);
}

// What the load left out, and the pawn as the first frame leaves it,
// before any scripted input has acted.
void DescribeStart(UWorld* World)
{
	TellSceneFileProblem(World);
	static bool bDescribed = false;
	if (bDescribed || !World || GEngineLoop.GetFrameCount() != 0) return;
	bDescribed = true;
	const FString Fallback = DescribeHeadsetFallback(World);
	if (!Fallback.IsEmpty()) std::fputs(TCHAR_TO_UTF8(*Fallback), stderr);
	std::fputs(TCHAR_TO_UTF8(*(DescribeLoad(World) + TEXT("Pawn at the start: ") + DescribePawn(World) + TEXT("\n"))), stdout);
	std::fflush(stdout);
}
}

int main(int ArgC, char* ArgV[])
{
	FWorldDelegates::OnWorldCleanup().AddStatic(&DescribeSceneAtExit);
	FWorldDelegates::OnWorldEndFrame().AddStatic(&DescribeStart);
	GEngineLoop.SetProgramSwitches(TEXT("QuarelVRViewer"), QuarelViewerUsage(), QuarelViewerSwitches());
	const int Status = LaunchMain(ArgC, ArgV);
	return bSceneFileFailed && Status == 0 ? SceneFileFailedStatus : Status;
}
