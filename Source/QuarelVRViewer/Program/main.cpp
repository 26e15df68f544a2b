// The viewer's process: the engine's launcher owns it. At the end of a run
// a short summary of the scene that was open goes to standard output. A
// scene file that could not be read is named on standard error with the
// reason, and the process ends with status 2 (after its frames, as the
// viewer keeps running on an empty level).

#include "Launch.h"
#include "LaunchEngineLoop.h"
#include "QuarelSceneSummary.h"
#include "World/WorldDelegates.h"

#include <cstdio>

namespace
{
constexpr int SceneFileFailedStatus = 2;
bool bSceneFileFailed = false;

// Worlds are cleaned up on every level change too; only the last one,
// torn down as the loop ends, is described.
void DescribeSceneAtExit(UWorld* World)
{
	if (!GEngineLoop.ShouldExit()) return;
	const FString Problem = DescribeSceneFileProblem(World);
	if (!Problem.IsEmpty())
	{
		bSceneFileFailed = true;
		std::fputs(TCHAR_TO_UTF8(*Problem), stderr);
		std::fflush(stderr);
	}
	const FString Summary = DescribeScene(World, GEngineLoop.GetFrameCount()) + TEXT("Pawn after the run: ") + DescribePawn(World) + TEXT("\n");
	std::fputs(TCHAR_TO_UTF8(*Summary), stdout);
	std::fflush(stdout);
}

// The pawn as the first frame leaves it, before any scripted input has acted.
void DescribePawnAtStart(UWorld* World)
{
	static bool bDescribed = false;
	if (bDescribed || !World || GEngineLoop.GetFrameCount() != 0) return;
	bDescribed = true;
	std::fputs(TCHAR_TO_UTF8(*(FString(TEXT("Pawn at the start: ")) + DescribePawn(World) + TEXT("\n"))), stdout);
}
}

int main(int ArgC, char* ArgV[])
{
	FWorldDelegates::OnWorldCleanup().AddStatic(&DescribeSceneAtExit);
	FWorldDelegates::OnWorldEndFrame().AddStatic(&DescribePawnAtStart);
	const int Status = LaunchMain(ArgC, ArgV);
	return bSceneFileFailed && Status == 0 ? SceneFileFailedStatus : Status;
}
