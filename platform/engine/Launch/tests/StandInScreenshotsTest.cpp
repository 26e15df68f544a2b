/*
 * Parses command lines into the pictures to write and the viewport's size, then checks either the
 * values read or the error text. Whether a frame's picture is wanted, and under what path, follows
 * from the parsed fields.
 */
#include "StandInScreenshots.h"

#include <gtest/gtest.h>

namespace
{
TEST(StandInScreenshots, SwitchesGiveThePicturesAndTheViewportSize)
{
	FStandInScreenshots Shots;
	FString Error;
	ASSERT_TRUE(Shots.Parse(TEXT("-scene=a.vrzel -Screenshot=out/view.png -ScreenshotFrames=3,10 -ResX=640 -ResY=360"), Error)) << *Error;
	EXPECT_EQ(Shots.Path, TEXT("out/view.png"));
	EXPECT_EQ(Shots.Frames, (TArray<int64>{3, 10}));
	EXPECT_EQ(Shots.SizeX, 640);
	EXPECT_EQ(Shots.SizeY, 360);
	EXPECT_TRUE(Shots.IsWantedAfterFrame(10));
	EXPECT_FALSE(Shots.IsWantedAfterFrame(4));
	// The frame number goes in before the extension.
	EXPECT_EQ(Shots.PathForFrame(10), TEXT("out/view-10.png"));

	// The same object is parsed again: the path and sizes of the first command line must give way
	// to the defaults.
	ASSERT_TRUE(Shots.Parse(TEXT("-Frames=5"), Error));
	EXPECT_FALSE(Shots.IsWanted());
	EXPECT_EQ(Shots.SizeX, 1920);
	EXPECT_EQ(Shots.SizeY, 1080);
}

TEST(StandInScreenshots, ValuesThatCannotBeUsedAreNamed)
{
	const struct
	{
		const TCHAR* CommandLine;
		const TCHAR* Named;
	} Cases[] = {
		{TEXT("-Screenshot=a.png -ScreenshotFrames=2,x"), TEXT("\"x\"")},
		{TEXT("-Screenshot=a.png -ScreenshotFrames=0"), TEXT("\"0\"")},
		{TEXT("-ScreenshotFrames=2"), TEXT("needs -Screenshot")},
		{TEXT("-ResX=0"), TEXT("-ResX=0")},
		{TEXT("-ResY=20000"), TEXT("-ResY=20000")},
		{TEXT("-ResX=12.5"), TEXT("-ResX=12.5")},
	};
	for (const auto& Case : Cases)
	{
		FStandInScreenshots Shots;
		FString Error;
		EXPECT_FALSE(Shots.Parse(Case.CommandLine, Error)) << TCHAR_TO_UTF8(Case.CommandLine);
		// The error must quote the unusable part itself, such as "x" from the list "2,x".
		EXPECT_TRUE(Error.Contains(Case.Named)) << TCHAR_TO_UTF8(*Error);
	}
}
}
