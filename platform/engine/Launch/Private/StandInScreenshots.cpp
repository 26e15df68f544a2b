/*
 * Turns the screenshot and picture size switches into a base path, a list of frames and a size,
 * and names the file for each frame. Parse starts from a fresh object and stops at the first bad
 * value, leaving in place what it read before.
 */
#include "StandInScreenshots.h"

#include "WholeNumberOption.h"

namespace
{
constexpr int64 LargestSide = 16384;
}

bool FStandInScreenshots::Parse(const FString& CommandLine, FString& Error)
{
	*this = FStandInScreenshots();
	FParse::Value(*CommandLine, TEXT("-Screenshot="), Path);
	FString List;
	// The last argument keeps the value from ending at its first comma.
	if (FParse::Value(*CommandLine, TEXT("-ScreenshotFrames="), List, false))
	{
		TArray<FString> Parts;
		// Empty parts are dropped: "3,,5" gives 3 and 5, while "," alone gives no part and is
		// refused below.
		List.ParseIntoArray(Parts, TEXT(","), true);
		for (const FString& Part : Parts)
		{
			int64 Frame = 0;
			if (!ParseWholeNumber(Part, 1, INT64_MAX, Frame))
			{
				Error = FString::Printf(TEXT("-ScreenshotFrames=%s: \"%s\" is not a frame number (1 or more)"), *List, *Part);
				return false;
			}
			Frames.AddUnique(Frame);
		}
		if (Parts.Num() == 0)
		{
			Error = TEXT("-ScreenshotFrames= names no frame");
			return false;
		}
		if (Path.IsEmpty())
		{
			Error = TEXT("-ScreenshotFrames= needs -Screenshot=<file.png> to name the pictures");
			return false;
		}
	}
	const TCHAR* SizeSwitches[2] = {TEXT("-ResX="), TEXT("-ResY=")};
	int32* Sizes[2] = {&SizeX, &SizeY};
	for (int32 Index = 0; Index < 2; ++Index)
	{
		FString Text;
		if (!FParse::Value(*CommandLine, SizeSwitches[Index], Text)) continue;
		int64 Size = 0;
		if (!ParseWholeNumber(Text, 1, LargestSide, Size))
		{
			Error = FString::Printf(TEXT("%s%s: not a size in pixels (1 to %lld)"), SizeSwitches[Index], *Text, static_cast<long long>(LargestSide));
			return false;
		}
		*Sizes[Index] = static_cast<int32>(Size);
		// One of the two switches is enough to set this; the other side keeps its default.
		bSizeGiven = true;
	}
	return true;
}

bool FStandInScreenshots::FitFrameBound(int64 LastFrame, FString& Error) const
{
	// Zero or less means the run has no bound.
	if (LastFrame <= 0) return true;
	for (const int64 Frame : Frames)
	{
		if (Frame <= LastFrame) continue;
		Error = FString::Printf(TEXT("-ScreenshotFrames: frame %lld comes after the last frame of the run (-Frames=%lld)"),
			static_cast<long long>(Frame), static_cast<long long>(LastFrame));
		return false;
	}
	return true;
}

FString FStandInScreenshots::PathForFrame(int64 Frame) const
{
	FString Stem = Path;
	FString Extension = TEXT(".png");
	// Both "shot.png" and "shot" give "shot-12.png" for frame 12.
	if (Path.EndsWith(TEXT(".png"))) Stem = Path.LeftChop(4);
	return FString::Printf(TEXT("%s-%lld%s"), *Stem, static_cast<long long>(Frame), *Extension);
}
