// Stand-in device options whose values cannot be used end the run before
// the engine starts, with one line naming the option and the value.

#include "Launch.h"
#include "LaunchEngineLoop.h"
#include "World/Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One command line with a single unusable value, and the complete text expected on stderr for it.
struct FBadOption
{
	// Becomes the last part of the test's name, so it has to be unique and made of letters and
	// digits.
	const char* Name;
	const TCHAR* CommandLine;
	const char* Message;
};

// Words such as nan and inf are number spellings to the C library, yet must be refused. 1e39 is
// finite as a double but above a float's largest value, about 3.4e38; 99999999999 is above the
// 2147483647 of an int32. "1,,2,3" has four fields, so the complaint is about the empty one and
// not about the count.
const FBadOption BadOptions[] = {
	{"HandsNotANumber", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=nan,0,0,0"), "-StandInHands=nan,0,0,0: \"nan\" is not a finite number\n"},
	{"HandsInfinite", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=0,inf,0,0"), "-StandInHands=0,inf,0,0: \"inf\" is not a finite number\n"},
	{"HandsBeyondAFloat", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=0,0,1e39,0"), "-StandInHands=0,0,1e39,0: \"1e39\" is not a finite number\n"},
	{"HandsPitchNotANumber", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=30,20,-10,-nan"),
		"-StandInHands=30,20,-10,-nan: \"-nan\" is not a finite number\n"},
	{"HandsWord", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=1,2,three,4"), "-StandInHands=1,2,three,4: \"three\" is not a finite number\n"},
	{"HandsThreeNumbers", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=1,2,3"), "-StandInHands=1,2,3: takes four numbers X,Y,Z,Pitch\n"},
	{"HandsFiveNumbers", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=1,2,3,4,5"), "-StandInHands=1,2,3,4,5: takes four numbers X,Y,Z,Pitch\n"},
	{"HandsEmptyNumber", TEXT("-Frames=1 -StandInHMD=3 -StandInHands=1,,2,3"), "-StandInHands=1,,2,3: \"\" is not a finite number\n"},
	{"DisplayTypeNotANumber", TEXT("-Frames=1 -StandInHMD=nan"), "-StandInHMD=nan: \"nan\" is not a whole number\n"},
	{"DisplaySensorsInfinite", TEXT("-Frames=1 -StandInHMD=3,inf"), "-StandInHMD=3,inf: \"inf\" is not a whole number\n"},
	{"DisplayTypeFraction", TEXT("-Frames=1 -StandInHMD=1.5"), "-StandInHMD=1.5: \"1.5\" is not a whole number\n"},
	{"DisplayTypeBeyondAnInteger", TEXT("-Frames=1 -StandInHMD=99999999999"), "-StandInHMD=99999999999: \"99999999999\" is not a whole number\n"},
};

class StandInDeviceOptions : public ::testing::TestWithParam<FBadOption>
{
};

TEST_P(StandInDeviceOptions, EndTheRunBeforeItStartsWithOneLine)
{
	const FBadOption& Case = GetParam();
	// Capturing starts before the run because the message is compared whole: a second line, or a
	// missing line end, fails the case.
	testing::internal::CaptureStderr();
	const int32 Status = GuardedMain(Case.CommandLine);
	const std::string Error = testing::internal::GetCapturedStderr();
	EXPECT_EQ(Status, FEngineLoop::BadOptionStatus);
	// Pins the number itself, which scripts calling the program see as its exit status.
	EXPECT_EQ(FEngineLoop::BadOptionStatus, 2);
	EXPECT_EQ(Error, Case.Message);
	EXPECT_EQ(GEngine, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInDeviceOptions, ::testing::ValuesIn(BadOptions),
	[](const ::testing::TestParamInfo<FBadOption>& Info) { return std::string(Info.param.Name); });
}
