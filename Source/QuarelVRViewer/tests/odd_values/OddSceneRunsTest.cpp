// Scenes with one odd value each, run through the viewer program in every
// navigation mode with a click at the middle of the viewport and a walk:
// every run ends with status 0, and its summary counts the value.

#include "OddRuns.h"
#include "SceneBuilder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
using namespace quarel_scene_writer;
using odd_runs::FMode;
using odd_runs::Modes;
using odd_runs::ReadAll;

// Quiet NaN and infinity are legal doubles, so they can be stored in the scene like ordinary
// coordinates, and the viewer meets them only when it loads the file.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

struct FOddScene
{
	// Becomes part of the test's name and of its file names, so it must be unique and made of
	// letters and digits only.
	const char* Name;
	// Fills the document when the test runs. The cases below do so by assigning a whole new
	// document over the empty one.
	std::function<void(Document&)> Write;
};

// A floor to stand on and a box whose tables or transform the case spoils.
Document SceneWith(double FirstVertexX, const Matrix4& BoxTransform)
{
	Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	setVertex(Graph->mutable_startingposition(), 0, -4, 1.7);
	setVertex(Graph->mutable_startingdirection(), 0, 1, 0);
	addGeneralMaterial(*Graph, "grey", "Grey", 0.5, 0.5, 0.5);
	const MeshTables Floor = addMeshTables(*Graph, "floor", boxMesh(20, 20, 0.1));
	addTransform(*Graph, "t-floor", translation(0, 0, -0.05));
	addMeshNode(*Graph, "floor", "Floor", "", "t-floor", Floor, "grey");
	Mesh Box = boxMesh(1, 1, 1);
	// Positions are a flat list of numbers, so index 0 is the X of the first vertex alone. Cases
	// that spoil the transform pass the ordinary value 0.5 here.
	Box.positions[0] = FirstVertexX;
	const MeshTables Odd = addMeshTables(*Graph, "odd", Box);
	addTransform(*Graph, "t-odd", BoxTransform);
	addMeshNode(*Graph, "odd", "Odd", "", "t-odd", Odd, "grey");
	return Doc;
}

// Takes the matrix by value and returns the changed copy, so it can be used inside an expression.
// In the cases below index 3 is the X translation and index 0 the X scale.
Matrix4 WithElement(Matrix4 M, int Index, double Value)
{
	M[Index] = Value;
	return M;
}

// The values step through different limits: 1e39 is finite as a double but past the largest float
// of about 3.4e38, while 1e18 still fits a float. The last case reaches the same 1e18 only as the
// product 1e9 * 1e9 of vertex and scale.
const FOddScene OddScenes[] = {
	{"NotANumberVertex", [](Document& Doc) { Doc = SceneWith(NaN, translation(0, 0, 0.5)); }},
	{"InfiniteVertex", [](Document& Doc) { Doc = SceneWith(-Infinity, translation(0, 0, 0.5)); }},
	{"VertexBeyondAFloat", [](Document& Doc) { Doc = SceneWith(1e39, translation(0, 0, 0.5)); }},
	{"VertexBeyondTheQueryIndex", [](Document& Doc) { Doc = SceneWith(1e18, translation(0, 0, 0.5)); }},
	{"TranslationOf1e30", [](Document& Doc) { Doc = SceneWith(0.5, WithElement(identity(), 3, 1e30)); }},
	{"ScaleOf1e30", [](Document& Doc) { Doc = SceneWith(0.5, WithElement(identity(), 0, 1e30)); }},
	// Within the bound alone, past it once the box is placed.
	{"VertexPastTheQueryIndexUnderItsScale", [](Document& Doc) { Doc = SceneWith(1e9, WithElement(identity(), 0, 1e9)); }},
};

void PrintTo(const FOddScene& Scene, std::ostream* Out)
{
	*Out << Scene.Name;
}

// A click at the middle of the viewport, a double click, a drag, a wheel
// turn and a walk forward with the trigger pressed.
const char* const ClickScript = "2 mouse 960 540\n"
								"3 button Left Down\n"
								"4 button Left Up\n"
								"6 button Left Down\n"
								"7 button Left Up\n"
								"9 button Left Down\n"
								"10 mouse 990 560\n"
								"11 button Left Up\n"
								"12 wheel 3\n"
								"13 MoveForward 1\n"
								"14 Interact 1\n"
								"16 Interact 0\n"
								"18 MoveForward 0\n";

class OddSceneRun : public ::testing::TestWithParam<std::tuple<FOddScene, FMode>>
{
protected:
	static void SetUpTestSuite()
	{
		// mkdtemp writes the chosen name over the X characters, so this has to be a writable array
		// and not a pointer to a literal.
		char Pattern[] = "/tmp/quarel-odd-scenes-XXXXXX";
		ASSERT_NE(mkdtemp(Pattern), nullptr);
		Folder = Pattern;
		// The temporary stream is closed at the end of the statement, so the script is complete on
		// disk before the first run reads it.
		std::ofstream(Folder / "click.txt") << ClickScript;
	}
	static void TearDownTestSuite() { std::filesystem::remove_all(Folder); }

	static std::filesystem::path Folder;
};

std::filesystem::path OddSceneRun::Folder;

TEST_P(OddSceneRun, EndsWellAndCountsTheValue)
{
	const FOddScene& Scene = std::get<0>(GetParam());
	const FMode& Mode = std::get<1>(GetParam());
	// Scene and mode together keep the files of the 7 * 10 = 70 runs apart in the shared folder.
	const std::string Base = std::string(Scene.Name) + "-" + Mode.Name;
	const std::filesystem::path ScenePath = Folder / (Base + ".vrzel");
	Document Doc;
	Scene.Write(Doc);
	ASSERT_TRUE(writeDocument(Doc, ScenePath.string()));

	const std::filesystem::path Out = Folder / (Base + ".out");
	const std::filesystem::path Err = Folder / (Base + ".err");
	// The switches stay unquoted so that the shell splits them into separate arguments. 24 frames
	// leave room after the script's last entry at 18, and timeout turns a hang into a nonzero
	// status.
	const std::string Command = std::string("timeout 120 ") + QUAREL_VIEWER_PROGRAM + " -Frames=24 " + Mode.Switches +
		" -scene=" + ScenePath.string() + " -InputScript=" + (Folder / "click.txt").string() + " >" + Out.string() + " 2>" + Err.string();
	const int Status = std::system(Command.c_str());
	const std::string Summary = ReadAll(Out);
	// std::system returns a wait status, not an exit code, so it has to be taken apart with the
	// wait macros.
	ASSERT_TRUE(WIFEXITED(Status)) << "ended by a signal\n" << ReadAll(Err);
	EXPECT_EQ(WEXITSTATUS(Status), 0) << ReadAll(Err) << Summary;
	EXPECT_TRUE(std::regex_search(Summary, std::regex("after 24 frames"))) << Summary;
	// The first digit must be 1 to 9, so a count of 0 fails.
	EXPECT_TRUE(std::regex_search(Summary, std::regex("values not finite: [1-9]"))) << Summary;
	// The character class has no letters, so a coordinate printed as nan or inf does not match.
	EXPECT_TRUE(std::regex_search(Summary, std::regex("Pawn after the run: [A-Za-z0-9]+ viewing from \\([-0-9.]+, [-0-9.]+, [-0-9.]+\\)")))
		<< Summary;
}

// Pairs every scene with every mode. The names are joined by an underscore because gtest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, OddSceneRun, ::testing::Combine(::testing::ValuesIn(OddScenes), ::testing::ValuesIn(Modes)),
	[](const ::testing::TestParamInfo<std::tuple<FOddScene, FMode>>& Info) {
		return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name;
	});
}
