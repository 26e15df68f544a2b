#pragma once

// The pictures a run writes, from its command line:
//   -Screenshot=<file.png>       the viewport after the last frame;
//   -ScreenshotFrames=N,M,...    also <file>-<N>.png after frame N (counted from 1), ...;
//   -ResX=<pixels> -ResY=<pixels> the viewport's size (default 1920 by 1080).
// A value that cannot be read, or a frame after the run's -Frames= bound, is
// named in one line (Error) and the run does not start.
// -help lists these switches with the engine loop's others (CommandLineSwitches.h).

#include "CoreMinimal.h"

struct FStandInScreenshots
{
	FString Path;
	TArray<int64> Frames;
	int32 SizeX = 1920;
	int32 SizeY = 1080;
	bool bSizeGiven = false;

	// False with Error set when a value is not usable.
	bool Parse(const FString& CommandLine, FString& Error);
	// False with Error set when a frame asked for comes after LastFrame (a bound of 0: none).
	bool FitFrameBound(int64 LastFrame, FString& Error) const;
	bool IsWanted() const { return !Path.IsEmpty(); }
	bool IsWantedAfterFrame(int64 Frame) const { return IsWanted() && Frames.Contains(Frame); }
	// "<file>-<N>.png" for the frame, the file itself after the last.
	FString PathForFrame(int64 Frame) const;
};
