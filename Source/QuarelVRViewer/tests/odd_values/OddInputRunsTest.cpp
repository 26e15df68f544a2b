// Input scripts with the largest values a script can write, in every
// navigation mode on the pawns sample: every run ends by itself with status
// 0 and the pawn's pose finite.

#include "OddRuns.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace
{
using odd_runs::FMode;
using odd_runs::Modes;
using odd_runs::ReadAll;

struct FOddInput
{
	const char* Name;
	const char* Script;
};

// The largest float either way, after a jump, a turn or a look, and on the
// sticks and the mouse; the wheel and the pointer as far as they go.
const FOddInput OddInputs[] = {
	{"BoostAfterAJump", "10 Jump 1\n11 Jump 0\n20 MoveBoost 3.4e38\n21 MoveForward 1\n"},
	{"ForwardAndRightAfterATurn", "5 Turn 30\n6 Turn 0\n10 MoveForward 3.4e38\n10 MoveRight -3.4e38\n"},
	{"BackwardAndLeft", "10 MoveForward -3.4e38\n10 MoveRight 3.4e38\n10 MoveBoost -3.4e38\n"},
	{"TurnAndLookAsFarAsAFloatGoes", "10 Turn 3.4e38\n11 LookUp -3.4e38\n12 TurnRate 3.4e38\n13 LookUpRate -3.4e38\n14 MoveForward 1\n"},
	{"ThumbsticksAsFarAsAFloatGoes",
		"10 MotionControllerThumbLeft_X 3.4e38\n10 MotionControllerThumbLeft_Y -3.4e38\n10 MotionControllerThumbRight_X 3.4e38\n"
		"10 MotionControllerThumbRight_Y 3.4e38\n"},
	{"WheelAndPointerAsFarAsTheyGo",
		"5 MouseWheel 3.4e38\n6 wheel 3.4e38\n7 mouse 3.4e38 -3.4e38\n8 button Left Down\n9 mouse 960 540\n"
		"10 button Left Up\n11 MoveForward 1\n"},
};

void PrintTo(const FOddInput& Input, std::ostream* Out)
{
	*Out << Input.Name;
}

class OddInputRun : public ::testing::TestWithParam<std::tuple<FOddInput, FMode>>
{
protected:
	static void SetUpTestSuite()
	{
		char Pattern[] = "/tmp/quarel-odd-input-XXXXXX";
		ASSERT_NE(mkdtemp(Pattern), nullptr);
		Folder = Pattern;
	}
	static void TearDownTestSuite() { std::filesystem::remove_all(Folder); }

	static std::filesystem::path Folder;
};

std::filesystem::path OddInputRun::Folder;

TEST_P(OddInputRun, EndsWellWithAFinitePose)
{
	const FOddInput& Input = std::get<0>(GetParam());
	const FMode& Mode = std::get<1>(GetParam());
	const std::string Base = std::string(Input.Name) + "-" + Mode.Name;
	const std::filesystem::path Script = Folder / (Base + ".txt");
	std::ofstream(Script) << Input.Script;
	const std::filesystem::path Out = Folder / (Base + ".out");
	const std::filesystem::path Err = Folder / (Base + ".err");
	const std::string Command = std::string("timeout 120 ") + QUAREL_VIEWER_PROGRAM + " -Frames=300 " + Mode.Switches +
		" -scene=" + QUAREL_PAWNS_SAMPLE + " -InputScript=" + Script.string() + " >" + Out.string() + " 2>" + Err.string();
	const int Status = std::system(Command.c_str());
	const std::string Summary = ReadAll(Out);
	ASSERT_TRUE(WIFEXITED(Status)) << "ended by a signal\n" << ReadAll(Err);
	EXPECT_EQ(WEXITSTATUS(Status), 0) << ReadAll(Err) << Summary;
	// Numbers only: printf writes "nan", "-nan" and "inf" for what is not finite.
	const std::string Number = "-?[0-9]+\\.[0-9]";
	const std::regex FinitePose("Pawn after the run: [A-Za-z0-9]+ viewing from \\(" + Number + ", " + Number + ", " + Number + "\\) along pitch " +
		Number + " yaw " + Number + " roll " + Number + "\n");
	EXPECT_TRUE(std::regex_search(Summary, FinitePose)) << Summary;
}

INSTANTIATE_TEST_SUITE_P(Cases, OddInputRun, ::testing::Combine(::testing::ValuesIn(OddInputs), ::testing::ValuesIn(Modes)),
	[](const ::testing::TestParamInfo<std::tuple<FOddInput, FMode>>& Info) {
		return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name;
	});
}
