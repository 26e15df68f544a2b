/*
 * Drives a real level through a real loopback socket. The fixture writes a small scene, opens it,
 * spawns a network actor whose server listens on a free port, and connects a host to it. Frames
 * sent by the host are queued as commands off the game thread, and a Tick then runs them on the
 * actor. The tests see the queue through QueuedCommands and the commands that ran through
 * GetExecutedCommands, counted by id. Waiting for the queue before ticking is what makes a test
 * about one frame repeatable.
 */
#include "Components/SceneComponent.h"
#include "GameFramework/PlayerInput.h"
#include "LinkConnection.h"
#include "LiveLinkTestSupport.h"
#include "Networking/QuarelCharacterNetworkCommands.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkActor.h"
#include "QuarelData.h"
#include "QuarelEntity.h"
#include "QuarelTransformNode.h"
#include "QuarelVRFPSCharacter.h"
#include "SceneFixture.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

#include <memory>

using namespace LiveLinkTest;
using quarel_link::Bytes;

namespace
{
// Two groups sharing one transform, and a parent with a child.
std::string WriteLinkScene()
{
	namespace qsw = quarel_scene_writer;
	qsw::Document Doc;
	QuarelProtoBuf::SceneGraph* Graph = qsw::addSceneGraph(Doc);
	Graph->set_worldscalefactor(1.0);
	qsw::setVertex(Graph->mutable_startingposition(), 0.0, 0.0, 0.0);
	qsw::setVertex(Graph->mutable_startingdirection(), 0.0, 1.0, 0.0);
	// Both groups below name this transform by its GUID, so one transform update has two nodes to
	// move.
	qsw::addTransform(*Graph, "t-shared", qsw::identity());
	qsw::addGroupNode(*Graph, "left", "Left", "", "t-shared");
	qsw::addGroupNode(*Graph, "right", "Right", "", "t-shared");
	qsw::addGroupNode(*Graph, "parent", "Parent", "", "");
	qsw::addGroupNode(*Graph, "child", "Child", "parent", "");
	const std::string Path = ViewerFrameScenes::TempPath("live_link_level.vrzel");
	// An empty path stands for a failed write, and SetUp stops on it before opening a level.
	return qsw::writeDocument(Doc, Path) ? Path : std::string();
}

class LiveLinkLevelTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		const std::string Scene = WriteLinkScene();
		ASSERT_FALSE(Scene.empty());
		OpenLevel(FString(TEXT("scene=")) + Scene.c_str(), TEXT("-Desktop"));
		Link = World()->SpawnActor<AQuarelNetworkActor>();
		ASSERT_NE(Link, nullptr);
		// Port 0 lets the system pick a free port, so these cases need no lock on a fixed one. The
		// connect below has to ask GetListenPort for the real number.
		Link->SetupNetworkServer(TEXT("127.0.0.1"), 0);
		ASSERT_TRUE(Link->GetNetwork().IsValid());
		ASSERT_TRUE(Host.connect("127.0.0.1", Link->GetNetwork()->GetListenPort(), Deadline())) << Host.error();
	}

	// Sends the frames and ticks once they are all queued, so they land in one frame.
	void SendAndTick(std::initializer_list<Bytes> Frames)
	{
		// The counter runs over the whole test, so it is read before sending. With 3 commands
		// already counted and 2 frames sent, the wait below ends at 5; a count read after the send
		// could already include some of them.
		const int64 Before = Link->GetNetwork()->GetCounters().QueuedCommands;
		const Bytes All = Concat(Frames);
		ASSERT_TRUE(Host.sendAll(All.data(), All.size(), Deadline())) << Host.error();
		ASSERT_TRUE(WaitUntil([&] { return Link->GetNetwork()->GetCounters().QueuedCommands == Before + int64(Frames.size()); }));
		Tick();
	}

	AQuarelTransformNode* Node(const TCHAR* Guid) const
	{
		// Gives null both for an unknown GUID and for an entity whose object is not a transform
		// node.
		FQuarelEntity* Entity = GameState()->GetQuarelData()->GetQuarelEntity(Guid);
		return Entity ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
	}
	// Dereferences the node without a check, so the GUID must be one of the scene's groups.
	bool IsVisible(const TCHAR* Guid) const { return Node(Guid)->GetBaseComponent()->IsVisible(); }
	int64 Executed(int32 Id) const
	{
		// An id that has not run yet has no entry, which counts as zero.
		const int64* Count = Link->GetExecutedCommands().Find(Id);
		return Count ? *Count : 0;
	}

	AQuarelNetworkActor* Link = nullptr;
	quarel_link::LinkConnection Host;
};
}

TEST_F(LiveLinkLevelTest, MovesInOneFrameAddUpAndAreNotMirrored)
{
	APawn* Pawn = Controller()->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	const FVector Start = Pawn->GetRootComponent()->RelativeLocation;
	// The sum is (10+0+1, 0+20+2, 0+0+3) = (11, 22, 3). X keeps its sign here, while a transform's
	// translation has it flipped.
	SendAndTick({quarel_link::moveFrame(10, 0, 0), quarel_link::moveFrame(0, 20, 0), quarel_link::moveFrame(1, 2, 3)});
	EXPECT_TRUE(Pawn->GetRootComponent()->RelativeLocation.Equals(Start + FVector(11, 22, 3), 1.0e-3f));
	// Three executions show that the moves ran one by one and were not merged into one command.
	EXPECT_EQ(Executed(1), 3);
}

TEST_F(LiveLinkLevelTest, ASharedTransformMovesEveryNodeUsingIt)
{
	// The scene spells this GUID in lower case, so the lookup must ignore case.
	SendAndTick({quarel_link::transformFrame({{"T-SHARED", quarel_link::translationMatrix(100, 200, 300)}})});
	for (const TCHAR* Guid : {TEXT("left"), TEXT("right")})
	{
		// Translation mirrored in X as the scene file's points are.
		EXPECT_TRUE(Node(Guid)->GetBaseComponent()->RelativeLocation.Equals(FVector(-100, 200, 300), 1.0e-3f)) << FString(Guid);
		// The engine moves only movable components at run time, so the update must leave the node
		// with this mobility.
		EXPECT_EQ(Node(Guid)->GetBaseComponent()->Mobility, EComponentMobility::Movable);
	}
	// Unknown GUIDs and entities of another kind are skipped.
	SendAndTick(
		{quarel_link::transformFrame({{"nope", quarel_link::translationMatrix(1, 1, 1)}, {"left", quarel_link::translationMatrix(1, 1, 1)}})});
	// "left" names a group and not a transform, so the second frame must leave the node where the
	// first one put it.
	EXPECT_TRUE(Node(TEXT("left"))->GetBaseComponent()->RelativeLocation.Equals(FVector(-100, 200, 300), 1.0e-3f));
}

TEST_F(LiveLinkLevelTest, HidesAndShowsRunInArrivalOrderWithChildren)
{
	SendAndTick({quarel_link::hideShowFrame("parent", true), quarel_link::hideShowFrame("left", true)});
	EXPECT_FALSE(IsVisible(TEXT("parent")));
	EXPECT_FALSE(IsVisible(TEXT("child")));
	EXPECT_FALSE(IsVisible(TEXT("left")));
	// "right" shares its transform with "left" but not its visibility.
	EXPECT_TRUE(IsVisible(TEXT("right")));
	// Show then hide in one frame ends hidden; hide then show ends shown.
	SendAndTick({quarel_link::hideShowFrame("right", false), quarel_link::hideShowFrame("right", true), quarel_link::hideShowFrame("PARENT", false)});
	EXPECT_FALSE(IsVisible(TEXT("right")));
	EXPECT_TRUE(IsVisible(TEXT("child")));
	// Two commands from the first frame and three from the second, including those whose effect
	// was undone.
	EXPECT_EQ(Executed(102), 5);
}

TEST_F(LiveLinkLevelTest, DisableKeysRemovesTheKeysBindings)
{
	UPlayerInput* Input = Controller()->PlayerInput;
	ASSERT_NE(Input, nullptr);
	// Starts from empty mappings, so the counts below depend on just the three bindings added
	// here.
	Input->ActionMappings.Empty();
	Input->AxisMappings.Empty();
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("MoveRight"), EKeys::Gamepad_LeftX, 1.0f));
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::Gamepad_LeftY, 1.0f));
	Input->AddActionMapping(FInputActionKeyMapping(TEXT("Jump"), EKeys::Gamepad_FaceButton_Bottom));
	SendAndTick({quarel_link::disableKeysFrame({0x01000012, 0x31}), quarel_link::disableKeysFrame({0x41})});
	// Stops the test on a wrong count, because the next line reads element 0.
	ASSERT_EQ(Input->AxisMappings.Num(), 1);
	EXPECT_EQ(Input->AxisMappings[0].Key, EKeys::Gamepad_LeftY);
	EXPECT_EQ(Input->ActionMappings.Num(), 0);
}

TEST_F(LiveLinkLevelTest, RotatePitchesThenYawsAndTheSeatedVRPawnTurnsTheHeadset)
{
	auto Rotate = std::make_unique<FQuarelRotateCharacterNetworkCommand>(FRotator(2.0f, 4.0f, 0.0f));
	// Rotation input adds up until a tick uses it. It is cleared before each Execute, and no tick
	// comes in between, so the checks see one command's share alone.
	Controller()->RotationInput = FRotator::ZeroRotator;
	Rotate->Execute(Link);
	EXPECT_EQ(Controller()->RotationInput.Pitch, 2.0f * Controller()->InputPitchScale);
	EXPECT_EQ(Controller()->RotationInput.Yaw, 4.0f * Controller()->InputYawScale);

	auto Headset = FStandInHeadMountedDisplay::Install(1, 1);
	Headset->SetBaseRotation(FRotator(0.0f, 30.0f, 0.0f));
	Controller()->SetNavigationType(ENavigationMode::eVRFPS, FVector::ZeroVector, FQuat::Identity);
	ASSERT_EQ(Controller()->GetPawn()->GetClass(), AQuarelVRFPSCharacter::StaticClass());
	Controller()->RotationInput = FRotator::ZeroRotator;
	Rotate->Execute(Link);
	// The yaw of 4 is taken off the headset's base rotation, 30 - 4 = 26, and the controller's yaw
	// input stays zero. Pitch still goes through the controller.
	EXPECT_EQ(Headset->GetBaseRotation().Yaw, 26.0f);
	EXPECT_EQ(Controller()->RotationInput.Yaw, 0.0f);
	EXPECT_EQ(Controller()->RotationInput.Pitch, 2.0f * Controller()->InputPitchScale);
}

TEST_F(LiveLinkLevelTest, CommandsWithoutAPawnDoNothing)
{
	// Kept before UnPossess, since the controller has no pawn to hand out afterwards.
	APawn* Pawn = Controller()->GetPawn();
	Controller()->UnPossess();
	SendAndTick({quarel_link::moveFrame(5, 5, 5), quarel_link::rotateFrame(1, 1)});
	EXPECT_TRUE(Pawn->GetRootComponent()->RelativeLocation.Equals(FVector::ZeroVector, 1.0e-3f));
	// The move still counts as executed although it had no pawn to act on.
	EXPECT_EQ(Executed(1), 1);
}

TEST_F(LiveLinkLevelTest, ABurstSpreadsOverFramesInArrivalOrder)
{
	// 500 more than the queue holds, so a single tick cannot run them all.
	const int32 Count = FQuarelNetwork::MaxPendingCommands + 500;
	Bytes Burst;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const Bytes Move = quarel_link::moveFrame(1, 0, 0);
		Burst.insert(Burst.end(), Move.begin(), Move.end());
	}
	ASSERT_TRUE(Host.sendAll(Burst.data(), Burst.size(), Deadline())) << Host.error();
	// Nothing takes commands before the first Tick, so the counter stops exactly at the bound.
	ASSERT_TRUE(WaitUntil([&] { return Link->GetNetwork()->GetCounters().QueuedCommands == FQuarelNetwork::MaxPendingCommands; }));
	Tick();
	EXPECT_EQ(Executed(1), FQuarelNetwork::MaxPendingCommands);
	// The tick belongs inside the condition: only taking commands makes room for the thread to
	// read the rest.
	ASSERT_TRUE(WaitUntil([&] {
		Tick();
		return Executed(1) == Count;
	}));
	EXPECT_LE(Link->GetNetwork()->GetCounters().MaxPendingCommands, FQuarelNetwork::MaxPendingCommands);
}
