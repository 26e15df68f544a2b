// Files that are not scenes, or cannot be read, build nothing and crash nothing.

#include "SceneLoadingFixtures.h"

#include "GameFramework/GameState.h"
#include "QuarelTransformNode.h"

#include <google/protobuf/stubs/logging.h>

namespace
{
using namespace quarel_scene_writer;
using SceneLoadingFixtures::FSceneLoadTest;

// A scene with a root, a node and render settings.
Document SmallScene()
{
	Document Doc;
	auto* Graph = addSceneGraph(Doc);
	const MeshTables Box = addMeshTables(*Graph, "box", boxMesh(1, 1, 1));
	addGeneralMaterial(*Graph, "mat", "Grey", 0.5, 0.5, 0.5);
	addMeshNode(*Graph, "box", "Box", "", "", Box, "mat");
	// A strength of 4 differs from the default of 1, so a check of SunStrength tells whether the
	// render settings of this scene were taken over.
	addRenderInfo(Doc)->mutable_zelvininfo()->set_sunstrength(4);
	return Doc;
}

class SceneFileFailure : public FSceneLoadTest
{
protected:
	// Looks at the places where a partial load would leave traces: the root, which is registered
	// under the empty GUID, the scene's one node, the actors of the world and the render settings.
	// It expects a world fresh from NewWorld, since the count of one actor leaves no room for
	// earlier ones.
	void ExpectNothingBuilt()
	{
		EXPECT_EQ(Database()->GetQuarelEntity(FString()), nullptr);
		EXPECT_EQ(Database()->GetQuarelEntity(TEXT("box")), nullptr);
		EXPECT_EQ(World->GetActors().Num(), 1); // the game state alone
		EXPECT_FLOAT_EQ(GameState->RenderInfo.SunStrength, 1.0f);
	}
};

TEST_F(SceneFileFailure, UnreadableOrMalformedFilesBuildNothing)
{
	// Both cut files are prefixes of a scene that is otherwise whole, down to a single missing
	// byte, and have to be told apart from bytes that never were a document.
	const std::string Whole = SmallScene().SerializeAsString();
	struct
	{
		const char* Name;
		std::string Bytes;
		EQuarelSceneFileProblem Problem;
	} Cases[] = {
		{"garbage", "this is not a scene file at all \xff\xfe", EQuarelSceneFileProblem::NotADocument},
		{"truncated", Whole.substr(0, Whole.size() / 2), EQuarelSceneFileProblem::CutShort},
		{"cut by one byte", Whole.substr(0, Whole.size() - 1), EQuarelSceneFileProblem::CutShort},
	};
	// Swaps the handler out and remembers it. The same call after the loop puts it back and,
	// through its return value, shows which handler the reader had installed meanwhile.
	google::protobuf::LogHandler* Before = google::protobuf::SetLogHandler(nullptr);
	for (const auto& Case : Cases)
	{
		NewWorld();
		const FString Path = Folder.Write(std::string(Case.Name) + ".vrzel", Case.Bytes);
		{
			// Constructing the reader is the whole load; no further call is made on it. The block
			// ends its life before the checks, which therefore see what remains after it.
			QuarelProtobufReader Reader(Path, World, GameState);
		}
		SCOPED_TRACE(Case.Name);
		ExpectNothingBuilt();
		// The database keeps why, for the program to say.
		EXPECT_EQ(Database()->GetLoadReport().SceneFile, Path);
		EXPECT_EQ(Database()->GetLoadReport().Problem, Case.Problem);
		EXPECT_TRUE(Database()->GetLoadReport().FileFailed());
	}
	// After a file that is not a scene, protobuf's messages go nowhere.
	EXPECT_EQ(google::protobuf::SetLogHandler(Before), &QuarelProtobufReader::MyLogHandler);
}

TEST_F(SceneFileFailure, MissingFilesAndFoldersBuildNothing)
{
	for (const FString& Path : {Folder.Path("missing.vrzel"), Folder.Path(""), FString()})
	{
		NewWorld();
		// Here the reader is still alive during the checks, so the load report must be complete
		// when the constructor returns.
		QuarelProtobufReader Reader(Path, World, GameState);
		ExpectNothingBuilt();
		// An empty path names no scene: nothing failed.
		EXPECT_EQ(Database()->GetLoadReport().FileFailed(), !Path.IsEmpty());
	}
}

TEST_F(SceneFileFailure, OnlyTheViewersGameStateReceivesAScene)
{
	const FString Path = Folder.Write("scene.vrzel", SmallScene().SerializeAsString());
	// A plain AGameState is not the viewer's own class, so the reader given it builds nothing
	// although the file is a good scene. It is an actor too, which is why two are counted below.
	AGameState* Other = World->SpawnActor<AGameState>();
	{
		QuarelProtobufReader Reader(Path, World, Other);
		QuarelProtobufReader NoWorld(Path, nullptr, GameState);
		QuarelProtobufReader NoGameState(Path, World, nullptr);
	}
	EXPECT_EQ(Database()->GetQuarelEntity(FString()), nullptr);
	EXPECT_EQ(World->GetActors().Num(), 2);
}

TEST_F(SceneFileFailure, LeadingBlanksOfThePathAreIgnored)
{
	const FString Path = Folder.Write("scene.vrzel", SmallScene().SerializeAsString());
	{
		// Blanks and tabs before the path are dropped; the node and the sun strength of 4 below
		// show that the scene was then found and loaded.
		QuarelProtobufReader Reader(FString(TEXT(" \t  ")) + Path, World, GameState);
	}
	EXPECT_NE(Registered<AQuarelTransformNode>(TEXT("box")), nullptr);
	EXPECT_FLOAT_EQ(GameState->RenderInfo.SunStrength, 4.0f);
}
}
