/*
 * Runs the engine loop in-process with different command lines and checks exit statuses, frame
 * counts and what reached the game mode. The fixture puts a two-level manifest and a recording
 * game mode into global settings, the loop creates that game mode when it opens a level, and the
 * tests read its records from static storage, since the engine is gone once GuardedMain returns.
 * The stop-signal test stands apart from the fixture and ends child processes instead.
 */
#include "Content/ContentManifest.h"
#include "GameFramework/GameModeBase.h"
#include "HAL/PlatformMisc.h"
#include "Launch.h"
#include "LaunchEngineLoop.h"
#include "World/Engine.h"
#include "World/EngineUtils.h"
#include "World/GameMapsSettings.h"

#include "Rendering/SceneDrawer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace
{
// Remembers what the loop told it and asks for the exit after ExitAfterFrames ticks.
class ALaunchTestGameMode : public AGameModeBase
{
	GENERATED_BODY(ALaunchTestGameMode, AGameModeBase)

public:
	// An actor's Tick runs only with this set; without it Ticks would stay 0 and no exit would be
	// requested.
	ALaunchTestGameMode() { PrimaryActorTick.bCanEverTick = true; }

	void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override
	{
		Super::InitGame(MapName, Options, ErrorMessage);
		LastMap() = MapName;
		LastOptions() = Options;
	}
	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		// Ticks counts up from 0, so the default of -1 is not reached and the frame bound alone
		// ends the run.
		if (++Ticks() == ExitAfterFrames()) FPlatformMisc::RequestExit(false);
	}

	// The records are function-local statics handed out by reference, so they outlive the game
	// mode and carry over from run to run until something resets them.
	static FString& LastMap()
	{
		static FString Value;
		return Value;
	}
	static FString& LastOptions()
	{
		static FString Value;
		return Value;
	}
	static int32& Ticks()
	{
		static int32 Value = 0;
		return Value;
	}
	static int32& ExitAfterFrames()
	{
		static int32 Value = -1;
		return Value;
	}
};
DEFINE_UCLASS(ALaunchTestGameMode)

class LaunchTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FString Error;
		// The manifest is a process-wide singleton; TearDown loads the built-in one again so that
		// later tests don't see these two levels. TestLevel is the map opened when a command line
		// names none.
		ASSERT_TRUE(FContentManifest::Get().LoadFromString(R"({
			"project": {"defaultMap": "/Game/Maps/TestLevel"},
			"assets": {
				"/Game/Maps/TestLevel.TestLevel": {"class": "World", "actors": [{"name": "TheSun", "class": "DirectionalLight"}]},
				"/Game/Maps/OtherLevel.OtherLevel": {"class": "World", "actors": []}
			}})",
			&Error))
			<< TCHAR_TO_UTF8(*Error);
		UGameMapsSettings::ResetOverrides();
		UGameMapsSettings::SetGlobalDefaultGameMode(ALaunchTestGameMode::StaticClass());
		ALaunchTestGameMode::Ticks() = 0;
		ALaunchTestGameMode::ExitAfterFrames() = -1;
	}
	void TearDown() override
	{
		UGameMapsSettings::ResetOverrides();
		FContentManifest::Get().LoadBuiltIn();
	}
};

TEST_F(LaunchTest, FramesOptionBoundsTheLoop)
{
	EXPECT_EQ(GuardedMain(TEXT("-Frames=5")), 0);
	EXPECT_EQ(GEngineLoop.GetFrameCount(), 5);
	EXPECT_EQ(ALaunchTestGameMode::Ticks(), 5);
	EXPECT_EQ(ALaunchTestGameMode::LastMap(), FString(TEXT("TestLevel")));
	EXPECT_EQ(GEngine, nullptr);
}

TEST_F(LaunchTest, RealTimeIsAnOptionOfItsOwnAndKeepsTheFrameBound)
{
	const struct
	{
		const TCHAR* CommandLine;
		bool bRealTime;
	} Cases[] = {
		{TEXT("-Frames=3 -RealTime"), true}, {TEXT("-realtime -Frames=3"), true}, {TEXT("-Frames=3"), false}, {TEXT("-Frames=3 -RealTimeX"), false}};
	// The cases without the switch come after those with it, so a flag left over from an earlier
	// run would show. -RealTimeX must not match as a prefix, while -realtime matches in spite of
	// its case.
	for (const auto& Case : Cases)
	{
		ALaunchTestGameMode::Ticks() = 0;
		EXPECT_EQ(GuardedMain(Case.CommandLine), 0);
		EXPECT_EQ(GEngineLoop.IsRealTime(), Case.bRealTime);
		EXPECT_EQ(GEngineLoop.GetFrameCount(), 3);
	}
}

TEST_F(LaunchTest, NoMSAADrawsPicturesWithOneSampleAndWithoutItFourAreDrawn)
{
	const struct
	{
		const TCHAR* CommandLine;
		int32 Samples;
	} Cases[] = {{TEXT("-Frames=1 -NoMSAA"), 1}, {TEXT("-Frames=1"), 4}};
	// The run without the switch comes second: it must bring the samples back to 4 after the first
	// run set 1.
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(GuardedMain(Case.CommandLine), 0);
		EXPECT_EQ(StandIn::GetPictureQuality().Samples, Case.Samples) << TCHAR_TO_UTF8(Case.CommandLine);
	}
}

TEST_F(LaunchTest, RequestExitEndsTheLoopBeforeTheNextFrame)
{
	// The third tick asks for the exit; that frame is still finished and counted, and the fourth
	// does not start.
	ALaunchTestGameMode::ExitAfterFrames() = 3;
	EXPECT_EQ(GuardedMain(TEXT("-Frames=100")), 0);
	EXPECT_EQ(GEngineLoop.GetFrameCount(), 3);
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
	EXPECT_FALSE(FPlatformMisc::WasLastExitForced());

	// A new run starts without the old request.
	EXPECT_EQ(GuardedMain(TEXT("-Frames=2")), 0);
	// Ticks was not reset and continues at 4 and 5, so it can't equal 3 again and only the bound
	// of 2 ends this run.
	EXPECT_EQ(GEngineLoop.GetFrameCount(), 2);
}

TEST_F(LaunchTest, FirstWordOpensThatLevelWithItsOptions)
{
	// The loop is driven by hand, without a tick, to look at the state between Init and Exit. The
	// quoted blank must not end the first word, and the options keep their leading question mark
	// and quotes.
	ASSERT_EQ(GEngineLoop.PreInit(TEXT("/Game/Maps/OtherLevel?scene=\"a b.zel\" -VR -Frames=1")), 0);
	ASSERT_EQ(GEngineLoop.Init(), 0);
	EXPECT_EQ(ALaunchTestGameMode::LastMap(), FString(TEXT("OtherLevel")));
	EXPECT_EQ(ALaunchTestGameMode::LastOptions(), FString(TEXT("?scene=\"a b.zel\"")));
	EXPECT_EQ(FString(FCommandLine::Get()), FString(TEXT("/Game/Maps/OtherLevel?scene=\"a b.zel\" -VR -Frames=1")));
	GEngineLoop.Exit();
}

TEST_F(LaunchTest, MissingFirstLevelFailsCleanly)
{
	EXPECT_EQ(GuardedMain(TEXT("/Game/Maps/NoSuchLevel")), 1);
	EXPECT_EQ(GEngine, nullptr);
}

TEST_F(LaunchTest, AnInputScriptThatCannotBeReadEndsTheRunBeforeItsFirstFrame)
{
	// /dev/zero never reaches an end, so it has to be refused rather than read through.
	EXPECT_EQ(GuardedMain(TEXT("-Frames=5 -InputScript=/dev/zero")), FEngineLoop::InputScriptFailedStatus);
	EXPECT_EQ(FEngineLoop::InputScriptFailedStatus, 2);
	EXPECT_EQ(ALaunchTestGameMode::Ticks(), 0);
	EXPECT_EQ(GEngine, nullptr);
}

TEST_F(LaunchTest, ArgumentsWithBlanksKeepTheirValuesWhole)
{
	// The blank arrives inside one argument without quotes, as a shell passes it on; joining the
	// arguments with plain blanks would cut the value at "ShowRoom/a".
	char Program[] = "viewer";
	char Scene[] = "-scene=ShowRoom/a b.zel";
	char Frames[] = "-Frames=1";
	char* Arguments[] = {Program, Scene, Frames};
	EXPECT_EQ(LaunchMain(3, Arguments), 0);
	FString Value;
	ASSERT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("scene="), Value));
	EXPECT_EQ(Value, FString(TEXT("ShowRoom/a b.zel")));
}
}

// The stop signals, each in a child process of its own: a repeat within a
// second is the same request, one well after the first ends the process.
TEST(StopSignals, ARepeatWithinASecondIsTheSameRequestALaterOneEndsAtOnce)
{
	const auto SignalTwice = [](int Signal, int MillisecondsBetween) {
		InstallStopSignalHandlers();
		std::raise(Signal);
		// raise returns after the handler has run, so the flag can be checked at once. Status 3
		// tells a missed first signal apart from the 0 of a process that outlived both.
		if (!WasStopSignalled()) std::_Exit(3);
		std::this_thread::sleep_for(std::chrono::milliseconds(MillisecondsBetween));
		std::raise(Signal);
		std::_Exit(0);
	};
	for (const int Signal : {SIGTERM, SIGINT})
	{
		EXPECT_EXIT(SignalTwice(Signal, 0), ::testing::ExitedWithCode(0), "") << "a repeat at once, signal " << Signal;
		// 1300 ms lies past the one-second window, so the second signal must kill the child before
		// it reaches _Exit(0).
		EXPECT_EXIT(SignalTwice(Signal, 1300), ::testing::KilledBySignal(Signal), "") << "a repeat after 1.3 s, signal " << Signal;
	}
}
