/*
 * Checks how start-up text becomes a running level. The first tests call the game mode's static
 * parsers on tables of strings, without opening a level: scene path, navigation switch, link
 * target and bind address. The later ones work in opened levels and read back the viewer mode,
 * scene path, showroom flag, pawn and live link, which also shows whether the level options or the
 * command line win and in what order start-up proceeds. Scene files are written by the scene
 * fixture just before they are loaded.
 */
#include "Components/SceneComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "Networking/QuarelNetwork.h"
#include "Networking/QuarelNetworkActor.h"
#include "Quarel360Character.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelTransformNode.h"
#include "SceneFixture.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

namespace
{
// Level options and the scene path cut out of them, which is empty when no scene is named.
struct FFileNameCase
{
	const TCHAR* Options;
	const TCHAR* Expected;
};

// A text and the navigation mode it selects; eNone means that no switch was recognised.
struct FSwitchCase
{
	const TCHAR* Text;
	ENavigationMode Expected;
};

// A command line and the link read from it. A link can be found while its host and port remain
// unset, as an empty string and -1.
struct FLinkCase
{
	const TCHAR* CommandLine;
	bool bFound;
	const TCHAR* Host;
	int32 Port;
};
}

TEST(GameModeOptions, SceneFileNameFromLevelOptions)
{
	// A quoted value runs to its matching quote, or to the end of the text if there is none. An
	// unquoted one runs to the next blank, so "?Game=x" stays part of the path. The key is
	// case-sensitive and must start a word, where a leading - or ? is accepted: "myscene=" is
	// passed over and the search goes on to a later "scene=".
	const FFileNameCase Cases[] = {
		{TEXT("scene=\"/data/my scenes/a.vrzel\" -VRMobile"), TEXT("/data/my scenes/a.vrzel")},
		{TEXT("scene='/data/my scenes/b.vrzel' -Mech"), TEXT("/data/my scenes/b.vrzel")},
		{TEXT("scene=/data/c.vrzel -Nav360"), TEXT("/data/c.vrzel")},
		{TEXT("scene=\"/data/unclosed path"), TEXT("/data/unclosed path")},
		{TEXT("?scene=d.vrzel?Game=x"), TEXT("d.vrzel?Game=x")},
		{TEXT("SCENE=/data/e.vrzel"), TEXT("")},
		{TEXT("myscene=/data/f.vrzel"), TEXT("")},
		{TEXT("myscene=/x scene=/data/g.vrzel"), TEXT("/data/g.vrzel")},
		{TEXT("-scene=/data/h.vrzel"), TEXT("/data/h.vrzel")},
		{TEXT("scene="), TEXT("")},
		{TEXT("-ShowRoomMode"), TEXT("")},
	};
	for (const FFileNameCase& Case : Cases)
	{
		EXPECT_EQ(AQuarelViewerGameMode::GetFileName(Case.Options), FString(Case.Expected)) << FString(Case.Options);
	}
}

// Case does not matter, but a switch must be a whole word: -VRx, xVR and a-VR select nothing.
// Where several are given, a fixed ranking decides and not their order in the text: "-Mobile
// -Desktop" gives desktop, and "-ARMech -VRMobile" gives VR mobile.
TEST(GameModeOptions, NavigationSwitchesAreWholeWordsInFixedOrder)
{
	// No engine, so no head-mounted display: "VR" gives the seated mode.
	const FSwitchCase Cases[] = {
		{TEXT("-Desktop"), ENavigationMode::eDesktop},
		{TEXT("/desktop"), ENavigationMode::eDesktop},
		{TEXT("-Mobile"), ENavigationMode::eMobile},
		{TEXT("-VRMobile"), ENavigationMode::eVRMobile},
		{TEXT("-Mech"), ENavigationMode::eMechanical},
		{TEXT("-ARMech"), ENavigationMode::eARMech},
		{TEXT("-Nav360"), ENavigationMode::e360},
		{TEXT("-vr"), ENavigationMode::eVRFPS},
		{TEXT("scene=\"a b\" -VR"), ENavigationMode::eVRFPS},
		{TEXT("-Mobile -Desktop"), ENavigationMode::eDesktop},
		{TEXT("-Nav360 -Mech"), ENavigationMode::eMechanical},
		{TEXT("-ARMech -VRMobile"), ENavigationMode::eVRMobile},
		{TEXT("xVR"), ENavigationMode::eNone},
		{TEXT("-VRx"), ENavigationMode::eNone},
		{TEXT("a-VR"), ENavigationMode::eNone},
		{TEXT("-ARMode"), ENavigationMode::eAR},
		{TEXT("-armode"), ENavigationMode::eAR},
		{TEXT("-ARModex"), ENavigationMode::eNone},
		{TEXT("-ARMode -Desktop"), ENavigationMode::eDesktop},
		{TEXT(""), ENavigationMode::eNone},
	};
	for (const FSwitchCase& Case : Cases)
	{
		EXPECT_EQ(AQuarelViewerGameMode::GetNavigationType(Case.Text), Case.Expected) << FString(Case.Text);
	}
}

TEST(GameModeOptions, LiveLinkTargetFromTheCommandLine)
{
	const FLinkCase Cases[] = {
		{TEXT("-link=10.0.0.5:4000"), true, TEXT("10.0.0.5"), 4000},
		{TEXT("-scene=a.vrzel -LINK=host.local:1234 -Desktop"), true, TEXT("host.local"), 1234},
		{TEXT("-link=10.0.0.5:4000abc"), true, TEXT("10.0.0.5"), 4000},
		{TEXT("-link=10.0.0.5:x"), true, TEXT("10.0.0.5"), 0},
		{TEXT("-link=:5000"), true, TEXT(""), 5000},
		{TEXT("-link=10.0.0.5"), true, TEXT(""), -1},
		{TEXT("-link"), true, TEXT(""), -1},
		// One argument with blanks, as the launcher quotes it: the blanks go.
		{TEXT("-link=\"127.0.0.1: 5000\""), true, TEXT("127.0.0.1"), 5000},
		{TEXT("-scene=a.vrzel -link=\" 10.0.0.5 : 4000\" -Desktop"), true, TEXT("10.0.0.5"), 4000},
		{TEXT("-link=\"10.0.0.5 :4000"), true, TEXT("10.0.0.5"), 4000},
		{TEXT("-Desktop"), false, TEXT(""), -1},
		// A path that merely contains the word starts no link.
		{TEXT("-scene=/data/linked/a.vrzel"), false, TEXT(""), -1},
		{TEXT("-unlink"), false, TEXT(""), -1},
		// Nor one inside a quoted path.
		{TEXT("-scene=\"/data/x -link=10.0.0.5:4000 y.vrzel\" -Desktop"), false, TEXT(""), -1},
	};
	for (const FLinkCase& Case : Cases)
	{
		FString Host;
		// Preset to -1, so that a port nobody wrote can be told from one parsed as 0.
		int32 Port = -1;
		EXPECT_EQ(AQuarelViewerGameMode::GetLinkInfo(Case.CommandLine, Host, Port), Case.bFound) << FString(Case.CommandLine);
		EXPECT_EQ(Host, FString(Case.Host)) << FString(Case.CommandLine);
		EXPECT_EQ(Port, Case.Port) << FString(Case.CommandLine);
	}
}

TEST(GameModeOptions, LiveLinkServerAddressIsLoopbackUnlessNamed)
{
	// The bind option may stand before or after -link, and an empty value counts as none given.
	// Listening on an address other than loopback therefore takes an explicit value.
	const struct
	{
		const TCHAR* CommandLine;
		const TCHAR* Address;
	} Cases[] = {
		{TEXT("-link"), TEXT("127.0.0.1")},
		{TEXT("-link -LiveLinkBind=0.0.0.0"), TEXT("0.0.0.0")},
		{TEXT("-LiveLinkBind=192.168.1.4 -link"), TEXT("192.168.1.4")},
		{TEXT("-link -LiveLinkBind="), TEXT("127.0.0.1")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(AQuarelViewerGameMode::GetLinkBindAddress(Case.CommandLine), FString(Case.Address)) << FString(Case.CommandLine);
		// The option is no link switch of its own.
		FString Host;
		int32 Port = -1;
		EXPECT_TRUE(AQuarelViewerGameMode::GetLinkInfo(Case.CommandLine, Host, Port));
		// The host stays empty even where the bind option holds an address, so that address is not
		// taken for a link target.
		EXPECT_TRUE(Host.IsEmpty()) << FString(Case.CommandLine);
	}
	FString Host;
	int32 Port = -1;
	// The bind option alone starts no link, although its name contains the word.
	EXPECT_FALSE(AQuarelViewerGameMode::GetLinkInfo(TEXT("-LiveLinkBind=0.0.0.0"), Host, Port));
}

// Adds no set-up of its own, so each test opens its level with the options and command line it is
// about.
class GameModeTest : public ViewerLevelTest
{
};

TEST_F(GameModeTest, HeadsetKindDecidesBetweenRoomScaleAndSeatedVR)
{
	struct FHeadsetCase
	{
		int32 DeviceType;
		int32 Sensors;
		ENavigationMode Expected;
	};
	// Type 3 gives room scale even without sensors, and type 4 gives seated VR even with four. For
	// type 0 the sensor count decides: two are enough, one is not.
	const FHeadsetCase Cases[] = {
		{3, 0, ENavigationMode::eVR},
		{0, 2, ENavigationMode::eVR},
		{0, 1, ENavigationMode::eVRFPS},
		{4, 4, ENavigationMode::eVRFPS},
	};
	// The headset is reached through the engine, so a level is opened before a device is
	// installed.
	OpenLevel();
	for (const FHeadsetCase& Case : Cases)
	{
		FStandInHeadMountedDisplay::Install(Case.DeviceType, Case.Sensors);
		EXPECT_EQ(AQuarelViewerGameMode::GetNavigationType(TEXT("-VR")), Case.Expected) << "device type " << Case.DeviceType;
	}
}

TEST_F(GameModeTest, SceneAndSwitchComeFromTheSameSource)
{
	// The two texts a level can start from, and what the level reports afterwards.
	struct FSourceCase
	{
		const TCHAR* Options;
		const TCHAR* CommandLine;
		const TCHAR* Scene;
		// After start-up: a missing switch gives the scene's default, desktop here.
		ENavigationMode Mode;
		bool bShowRoom;
	};
	// Naming a scene settles the source for the switch as well. In the second case the options
	// name a scene without a switch, so the level starts in desktop mode although the command line
	// asks for -Mech.
	const FSourceCase Cases[] = {
		// Options that name a scene never consult the command line.
		{TEXT("scene=\"/no/such dir/a.vrzel\" -Mech"), TEXT("-scene=/cmd.vrzel -Nav360"), TEXT("/no/such dir/a.vrzel"), ENavigationMode::eMechanical,
			false},
		{TEXT("scene=/no/a.vrzel"), TEXT("-Mech"), TEXT("/no/a.vrzel"), ENavigationMode::eDesktop, false},
		// The options' match is case-sensitive, the command line's is not.
		{TEXT("SCENE=/no/a.vrzel -Mech"), TEXT("-ScEnE=/no/cmd.vrzel -Nav360"), TEXT("/no/cmd.vrzel"), ENavigationMode::e360, false},
		{TEXT(""), TEXT("-scene=\"/no/b c.vrzel\" -VRMobile"), TEXT("/no/b c.vrzel"), ENavigationMode::eVRMobile, false},
		// The showroom switch is read from the level options only.
		{TEXT(""), TEXT("-ShowRoomMode"), TEXT(""), ENavigationMode::eDesktop, false},
		// The back action's placeholder keeps the command line's scene out and names none itself.
		{TEXT("scene=\"h\" -ShowRoomMode"), TEXT("-Mech -scene=/cmd.vrzel"), TEXT(""), ENavigationMode::eNone, true},
	};
	for (const FSourceCase& Case : Cases)
	{
		OpenLevel(Case.Options, Case.CommandLine);
		EXPECT_EQ(Controller()->GetViewerMode(), Case.Mode) << FString(Case.Options);
		EXPECT_EQ(GameMode()->GetSceneFilePath(), FString(Case.Scene)) << FString(Case.Options);
		EXPECT_EQ(GameMode()->IsShowRoomMode(), Case.bShowRoom) << FString(Case.Options);
	}
}

TEST_F(GameModeTest, WordsOfAQuotedScenePathAreNoSwitches)
{
	// Words between quotes belong to the path, whether the quotes are single or double. In the
	// first case -VR and -ShowRoomMode are only parts of a name, while -Mobile after the closing
	// quote selects the mode.
	const struct
	{
		const TCHAR* Options;
		const TCHAR* CommandLine;
		const TCHAR* Scene;
		ENavigationMode Mode;
	} Cases[] = {
		// A package link as the showroom writes it into the level options.
		{TEXT("scene=\"ShowRoom/P1/x -VR -ShowRoomMode y.vrzel\" -Mobile"), TEXT(""), TEXT("ShowRoom/P1/x -VR -ShowRoomMode y.vrzel"),
			ENavigationMode::eMobile},
		{TEXT("scene='a -Mech b.vrzel'"), TEXT("-Nav360"), TEXT("a -Mech b.vrzel"), ENavigationMode::eDesktop},
		// Not closed: the path runs to the end, so nothing after it is a switch.
		{TEXT("scene=\"a -Mech"), TEXT(""), TEXT("a -Mech"), ENavigationMode::eDesktop},
		{TEXT(""), TEXT("-scene=\"/no/x -Mech -ShowRoomMode.vrzel\" -Nav360"), TEXT("/no/x -Mech -ShowRoomMode.vrzel"), ENavigationMode::e360},
		// A quote inside a word opens no value.
		{TEXT("scene=O'Brien.vrzel -Mech"), TEXT(""), TEXT("O'Brien.vrzel"), ENavigationMode::eMechanical},
	};
	for (const auto& Case : Cases)
	{
		OpenLevel(Case.Options, Case.CommandLine);
		EXPECT_EQ(GameMode()->GetSceneFilePath(), FString(Case.Scene)) << FString(Case.Options);
		EXPECT_EQ(Controller()->GetViewerMode(), Case.Mode) << FString(Case.Options) << FString(Case.CommandLine);
		// The showroom switch occurs here only inside quoted paths, so no case may turn the
		// showroom on.
		EXPECT_FALSE(GameMode()->IsShowRoomMode()) << FString(Case.Options);
	}
}

TEST_F(GameModeTest, StartUpLoadsTheSceneBeforePlayAndAppliesItsSettingsAfterTheEnvironmentIsBound)
{
	// The path comes back empty when the file could not be written; the rest of the test would
	// then have nothing to load.
	const std::string Scene = ViewerFrameScenes::WriteSmallScene("game_mode_order.vrzel");
	ASSERT_FALSE(Scene.empty());
	OpenLevel(FString(TEXT("scene=")) + Scene.c_str(), TEXT("-link=127.0.0.1:4500"));

	// The reader built the scene.
	EXPECT_GE(CountActors<AQuarelTransformNode>(), 4);
	// Render settings applied to the bound sun: the scene's angles, not the level's.
	AActor* Sun = GameState()->GetSunActor();
	ASSERT_NE(Sun, nullptr);
	// Settings applied before the sun was bound would have no actor to turn, and the level's own
	// angles would remain.
	EXPECT_TRUE(Sun->GetActorRotation().Equals(FRotator(-40.0f, -20.0f, 0.0f), 1.0e-3f));
	// The viewer mode set-up ran after the load: the pawn stands on the scene's start.
	auto* Pawn = Cast<AQuarelDesktopCharacter>(Controller()->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(GameState()->StartingPosition, 1.0e-2f));
	// If the scene's start were the origin, a pawn that was never placed could pass the check
	// above.
	EXPECT_FALSE(GameState()->StartingPosition.Equals(FVector::ZeroVector, 1.0e-3f));
	// The live link comes last.
	AQuarelNetworkActor* Link = GameMode()->GetNetworkActor();
	ASSERT_NE(Link, nullptr);
	// The comparison takes the actor list to be in spawn order: a higher index for the link means
	// it was created after the pawn.
	const TArray<AActor*>& Actors = World()->GetActors();
	EXPECT_GT(Actors.Find(Link), Actors.Find(Pawn));
	// A client of the named host (nobody listens there: it keeps retrying until the level ends).
	ASSERT_TRUE(Link->GetNetwork().IsValid());
	EXPECT_EQ(Link->GetNetwork()->GetMode(), 2);
	EXPECT_EQ(Link->GetNetwork()->GetAddress(), FString(TEXT("127.0.0.1")));
	EXPECT_EQ(Link->GetNetwork()->GetPort(), 4500);
}

TEST_F(GameModeTest, NoLinkStartsNothing)
{
	OpenLevel(FString(), TEXT("-Desktop"));
	EXPECT_EQ(GameMode()->GetNetworkActor(), nullptr);
	// Counting the actors as well shows that none was spawned without the game mode keeping hold
	// of it.
	EXPECT_EQ(CountActors<AQuarelNetworkActor>(), 0);
}

TEST_F(GameModeTest, MissingOrBrokenSceneFileLeavesAnEmptyRunningLevel)
{
	const FString Broken(ViewerFrameScenes::WriteGarbage("game_mode_garbage.vrzel").c_str());
	// Three ways for a load to fail: a path that does not exist, a file that holds no scene, and a
	// directory.
	for (const FString& Scene : {FString(TEXT("/no/such/scene.vrzel")), Broken, FString(TEXT("."))})
	{
		OpenLevel(FString(TEXT("scene=\"")) + Scene + TEXT("\" -Mech"));
		EXPECT_EQ(CountActors<AQuarelTransformNode>(), 0) << Scene;
		// The switch takes effect even though the scene it came with could not be loaded.
		EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eMechanical) << Scene;
		// A few frames are run so that a delayed reaction to the failed load, such as an exit
		// request, would show.
		Tick(3);
		EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
	}
}

TEST_F(GameModeTest, SceneDefaultModeAppliesWithoutASwitch)
{
	ViewerFrameScenes::FSceneSettings Mechanical;
	// In the scene's settings 1 stands for the mechanical mode, as the first check below shows.
	Mechanical.NavigationMode = 1;
	const std::string Scene = ViewerFrameScenes::WriteSmallScene("game_mode_mechanical.vrzel", Mechanical);
	OpenLevel(FString(TEXT("scene=")) + Scene.c_str());
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eMechanical);
	// A switch in the options outranks the scene's default.
	OpenLevel(FString(TEXT("scene=")) + Scene.c_str() + TEXT(" -Desktop"));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eDesktop);
	// Without a scene the mode is desktop again, so the default of the scene loaded before does
	// not carry over.
	OpenLevel();
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eDesktop);
}

TEST_F(GameModeTest, NavigationModeConsoleCommandSwitchesAtThePawnsPose)
{
	OpenLevel(FString(), TEXT("-Desktop"));
	APawn* Before = Controller()->GetPawn();
	ASSERT_NE(Before, nullptr);
	// Moved away from the origin, or finding the next pawn there would not show that the pose was
	// ignored.
	Before->SetActorLocation(FVector(10.0f, 20.0f, 30.0f));
	Controller()->ConsoleCommand(TEXT("NavigationMode Nav360"));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::e360);
	EXPECT_NE(Cast<AQuarel360Character>(Controller()->GetPawn()), nullptr);

	// The 360 pawn starts at the origin whatever the pose.
	EXPECT_TRUE(Controller()->GetPawn()->GetActorLocation().Equals(FVector::ZeroVector, 1.0e-3f));
	// The desktop pawn does take over a pose, so it must appear exactly where the 360 pawn is put
	// now.
	Controller()->GetPawn()->SetActorLocation(FVector(5.0f, 6.0f, 7.0f));
	Controller()->ConsoleCommand(TEXT("NavigationMode Desktop"));
	EXPECT_TRUE(Controller()->GetPawn()->GetActorLocation().Equals(FVector(5.0f, 6.0f, 7.0f), 1.0e-3f));

	// A word not in the list leaves the plain pawn.
	Controller()->ConsoleCommand(TEXT("NavigationMode Teleport"));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eNone);
	ASSERT_NE(Controller()->GetPawn(), nullptr);
	// Compares the exact class, because a cast to APawn would accept any of the viewer's own pawns
	// as well.
	EXPECT_EQ(Controller()->GetPawn()->GetClass(), APawn::StaticClass());
}
