/*
 * Drives the viewer's controller in a running test level and checks which pawn, cursor and input
 * mode each navigation mode brings, how a pose reaches the pawn, what keys and console commands
 * do, and what a screen position hits. The fixture opens a new level before each test, which then
 * calls the controller directly or simulates key presses. Results are read back from the
 * controller, its pawn and HUD, or from FEngineRecord, which collects console commands, fullscreen
 * changes and level opens. A headset has to be installed before a VR mode is chosen, as the mode
 * change looks for one.
 */
#include "AR/QuarelARPawn.h"
#include "Components/BoxComponent.h"
#include "Components/CameraComponent.h"
#include "GUI/QuarelDesktopCharacterWidget.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/HUD.h"
#include "GameFramework/LocalPlayer.h"
#include "Quarel360Character.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelMechanicalCharacter.h"
#include "QuarelVRFPSCharacter.h"
#include "QuarelVRMobileCharacter.h"
#include "QuarelVRPawn.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

namespace
{
// The components differ and the yaw is not zero, so a pawn left at the origin or unturned can be
// told from one that took the requested pose.
const FVector Requested(100.0f, 200.0f, 300.0f);
const FRotator Facing(0.0f, 90.0f, 0.0f);

// One navigation mode with everything expected of the controller and its pawn right after
// switching to it.
struct FSpawnCase
{
	ENavigationMode Mode;
	// A function rather than a class pointer, so StaticClass runs when the case is checked and not
	// while the table is built.
	UClass* (*PawnClass)();
	// For the mechanical pawn this is the centre of its orbit, from which the test steps back
	// along the camera's view.
	FVector Location;
	FRotator Rotation;
	bool bCursor;
	const TCHAR* InputMode;
};

// Gives StaticClass one plain signature, so a table entry can hold its address whatever the pawn
// type.
template <typename T>
UClass* ClassOf()
{
	return T::StaticClass();
}
}

class ControllerTest : public ViewerLevelTest
{
protected:
	void SetUp() override { OpenLevel(); }
};

// All modes run one after the other in the same level, so each switch also has to replace the pawn
// of the case before it.
TEST_F(ControllerTest, EachModeSpawnsItsPawnWhereTheModeWantsIt)
{
	// Desktop and mobile take the requested location but leave the actor unrotated. The VR mobile
	// pawn takes the facing too and stands 90 units lower, at (100, 200, 210). The remaining modes
	// here ignore the requested pose.
	const FSpawnCase Cases[] = {
		{ENavigationMode::eNone, &ClassOf<APawn>, FVector::ZeroVector, FRotator::ZeroRotator, false, TEXT("Game Only")},
		{ENavigationMode::eDesktop, &ClassOf<AQuarelDesktopCharacter>, Requested, FRotator::ZeroRotator, false, TEXT("Game Only")},
		{ENavigationMode::eMobile, &ClassOf<AQuarelDesktopCharacter>, Requested, FRotator::ZeroRotator, false, TEXT("Game Only")},
		{ENavigationMode::eAR, &ClassOf<AQuarelARPawn>, FVector::ZeroVector, FRotator::ZeroRotator, false, TEXT("Game Only")},
		// The mini showroom, constructed on the quick-access menu's panel, asks for game and UI input.
		{ENavigationMode::eVRMobile, &ClassOf<AQuarelVRMobileCharacter>, Requested - FVector(0.0f, 0.0f, 90.0f), Facing, false, TEXT("Game And UI")},
		{ENavigationMode::eMechanical, &ClassOf<AQuarelMechanicalCharacter>, FVector::ZeroVector, FRotator::ZeroRotator, true, TEXT("Game And UI")},
		{ENavigationMode::eARMech, &ClassOf<AQuarelMechanicalCharacter>, FVector::ZeroVector, FRotator::ZeroRotator, true, TEXT("Game And UI")},
		{ENavigationMode::e360, &ClassOf<AQuarel360Character>, FVector::ZeroVector, FRotator::ZeroRotator, true, TEXT("Game And UI")},
	};
	for (const FSpawnCase& Case : Cases)
	{
		// Kept so that the previous pawn can be checked for destruction after the switch; it may
		// be null.
		APawn* Old = Controller()->GetPawn();
		Controller()->SetNavigationType(Case.Mode, Requested, Facing.Quaternion());
		APawn* Pawn = Controller()->GetPawn();
		ASSERT_NE(Pawn, nullptr) << Case.Mode;
		EXPECT_EQ(Pawn->GetClass(), Case.PawnClass()) << Case.Mode;
		EXPECT_EQ(Controller()->GetViewerMode(), Case.Mode);
		EXPECT_EQ(CountActors<APawn>(), 1) << Case.Mode;
		EXPECT_TRUE(Old == nullptr || Old->IsPendingKillPending()) << Case.Mode;
		EXPECT_EQ(Pawn->GetOwner(), Controller()) << Case.Mode;
		// An actor without a root component has no transform of its own, so the pose checks are
		// skipped for it.
		if (Pawn->GetRootComponent())
		{
			FVector Expected = Case.Location;
			// The level holds no scene: it is orbited about the origin from the closest distance.
			if (const auto* Mechanical = Cast<AQuarelMechanicalCharacter>(Pawn))
			{
				// The camera looks at the origin, so the pawn sits the closest distance d behind
				// it: a forward vector of (1, 0, 0) would put it at (-d, 0, 0).
				Expected -= Mechanical->GetCamera()->GetForwardVector() * Mechanical->GetMinOrbitDistance();
				// With a distance of zero the expected place would be the origin itself, and the
				// subtraction would prove nothing.
				EXPECT_GT(Mechanical->GetMinOrbitDistance(), 0.0f);
			}
			EXPECT_TRUE(Pawn->GetActorLocation().Equals(Expected, 1.0e-3f)) << Case.Mode;
			EXPECT_TRUE(Pawn->GetActorRotation().Equals(Case.Rotation, 1.0e-3f)) << Case.Mode;
		}
		EXPECT_EQ(Controller()->bShowMouseCursor, Case.bCursor) << Case.Mode;
		EXPECT_EQ(Controller()->GetInputModeName(), FString(Case.InputMode)) << Case.Mode;
	}
}

TEST_F(ControllerTest, DesktopCharactersLookThroughTheControllersRotation)
{
	Controller()->SetNavigationType(ENavigationMode::eDesktop, Requested, Facing.Quaternion());
	// The facing goes into the control rotation; the spawn table expects the character itself to
	// stay unrotated.
	EXPECT_TRUE(Controller()->GetControlRotation().Equals(Facing, 1.0e-3f));

	// Moving for a scene state: a desktop character turns its view, others turn.
	Controller()->SetPawnPositionAndDirection(FVector(1.0f, 2.0f, 3.0f), FRotator(0.0f, 45.0f, 0.0f));
	EXPECT_TRUE(Controller()->GetPawn()->GetActorLocation().Equals(FVector(1.0f, 2.0f, 3.0f), 1.0e-3f));
	EXPECT_TRUE(Controller()->GetControlRotation().Equals(FRotator(0.0f, 45.0f, 0.0f), 1.0e-3f));
	// The yaw of 45 must reach the view alone, so the actor keeps its zero rotation.
	EXPECT_TRUE(Controller()->GetPawn()->GetActorRotation().Equals(FRotator::ZeroRotator, 1.0e-3f));

	// Mobile uses the same pawn class as desktop, so it is the mode and not the class that decides
	// whether the view or the actor turns.
	Controller()->SetNavigationType(ENavigationMode::eMobile, Requested, Facing.Quaternion());
	Controller()->SetPawnPositionAndDirection(FVector(4.0f, 5.0f, 6.0f), FRotator(0.0f, 30.0f, 0.0f));
	EXPECT_TRUE(Controller()->GetPawn()->GetActorRotation().Equals(FRotator(0.0f, 30.0f, 0.0f), 1.0e-3f));

	Controller()->SetPawnPosition(FVector(7.0f, 8.0f, 9.0f));
	EXPECT_TRUE(Controller()->GetPawn()->GetActorLocation().Equals(FVector(7.0f, 8.0f, 9.0f), 1.0e-3f));
}

TEST_F(ControllerTest, VRWithoutAHeadsetFallsBackToDesktopWithTheErrorBox)
{
	for (ENavigationMode Mode : {ENavigationMode::eVR, ENavigationMode::eVRFPS})
	{
		// Each mode gets its own level, so the error box of the first cannot satisfy the checks of
		// the second.
		OpenLevel();
		Controller()->SetNavigationType(Mode, Requested, FQuat::Identity);
		EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eDesktop) << Mode;
		EXPECT_EQ(Controller()->GetPawn()->GetClass(), AQuarelDesktopCharacter::StaticClass());
		UQuarelDesktopCharacterWidget* Screen = HUD()->GetDesktopWidget();
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(Screen->GetShownInfoTitle().ToString(), FString(TEXT("Error")));
		EXPECT_EQ(Screen->GetShownInfoText().ToString(), FString(TEXT("Failed To Start VR.\nNo VR Device Found.")));
		// Key and namespace identify a text for localisation; a bare string with the right words
		// would fail here.
		EXPECT_EQ(Screen->GetShownInfoText().GetKey(), FString(TEXT("StartVRFailedText")));
		EXPECT_EQ(Screen->GetShownInfoTitle().GetNamespace(), FString(TEXT("Quarel")));
	}
}

TEST_F(ControllerTest, VRModesStartWithStereoOffAndTheRoomScalePawnSwitchesTheHeadsetOn)
{
	// The arguments are the device type and the number of sensors. With no device installed, both
	// VR modes would end in desktop mode.
	auto Headset = FStandInHeadMountedDisplay::Install(3, 2);
	// Stereo starts switched on, so finding it off below proves that the mode change turned it
	// off.
	Headset->EnableStereo(true);
	Controller()->SetNavigationType(ENavigationMode::eVR, Requested, Facing.Quaternion());
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eVR);
	EXPECT_EQ(Controller()->GetPawn()->GetClass(), AQuarelVRPawn::StaticClass());
	EXPECT_TRUE(Controller()->GetPawn()->GetActorRotation().Equals(Facing, 1.0e-3f));
	EXPECT_FALSE(Headset->IsStereoEnabled());
	EXPECT_TRUE(Headset->IsHMDEnabled());
	// An empty title means that the failure box did not appear.
	EXPECT_TRUE(HUD()->GetDesktopWidget()->GetShownInfoTitle().IsEmpty());

	// Switched within the same level, from one VR pawn to the other. This pawn takes the requested
	// location unchanged, unlike the VR mobile pawn with its 90 units.
	Controller()->SetNavigationType(ENavigationMode::eVRFPS, Requested, Facing.Quaternion());
	EXPECT_EQ(Controller()->GetPawn()->GetClass(), AQuarelVRFPSCharacter::StaticClass());
	EXPECT_TRUE(Controller()->GetPawn()->GetActorLocation().Equals(Requested, 1.0e-3f));
}

TEST_F(ControllerTest, EscapeClosesWhatCoversTheSceneBeforeItQuits)
{
	HUD()->ShowMenu(true);
	HUD()->ShowHelp(true);
	ASSERT_TRUE(HUD()->IsHelpVisible());
	HUD()->ShowMenu(true);
	ASSERT_TRUE(HUD()->IsMenuShown());
	HUD()->ShowHelp(true);

	// The first press only clears the screen: menu and help close, and neither a Quit command nor
	// an exit request may follow.
	PressAndRelease(EKeys::Escape);
	EXPECT_FALSE(HUD()->IsMenuShown());
	EXPECT_FALSE(HUD()->IsHelpVisible());
	EXPECT_FALSE(FEngineRecord::Get().ConsoleCommands.Contains(FString(TEXT("Quit"))));
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());

	// F2 issues the FULLSCREEN command, which leaves exactly one recorded change, to false.
	PressAndRelease(EKeys::F2);
	EXPECT_TRUE(FEngineRecord::Get().ConsoleCommands.Contains(FString(TEXT("FULLSCREEN"))));
	EXPECT_EQ(FEngineRecord::Get().FullscreenChanges, (TArray<bool>{false}));

	// Nothing covers the scene any more, so the same key now quits.
	PressAndRelease(EKeys::Escape);
	EXPECT_TRUE(FEngineRecord::Get().ConsoleCommands.Contains(FString(TEXT("Quit"))));
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
}

TEST_F(ControllerTest, BackActionReturnsToTheShowroom)
{
	// Mapped by hand, so the test does not depend on which key the input settings give to this
	// action.
	Controller()->PlayerInput->AddActionMapping(FInputActionKeyMapping(TEXT("Back"), EKeys::BackSpace));
	PressAndRelease(EKeys::BackSpace);
	ASSERT_EQ(FEngineRecord::Get().LevelOpens.Num(), 1);
	// The placeholder scene makes the level options win over the command line when the level opens
	// again, and the switch selects the showroom.
	EXPECT_EQ(FEngineRecord::Get().LevelOpens[0].Options, FString(TEXT("scene=\"h\" -ShowRoomMode")));
}

TEST_F(ControllerTest, RemoveKeyMappingDropsEveryMappingOfTheKey)
{
	UPlayerInput* Input = Controller()->PlayerInput;
	// Both lists are emptied so that the counts below come from the mappings added here alone.
	Input->ActionMappings.Empty();
	Input->AxisMappings.Empty();
	// In both lists G comes first and last with another key between, so a removal that skips
	// entries or stops at the first match would be noticed.
	Input->AddActionMapping(FInputActionKeyMapping(TEXT("Grab"), EKeys::G));
	Input->AddActionMapping(FInputActionKeyMapping(TEXT("Jump"), EKeys::SpaceBar));
	Input->AddActionMapping(FInputActionKeyMapping(TEXT("Interact"), EKeys::G));
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::G, 1.0f));
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::W, 1.0f));
	Input->AddAxisMapping(FInputAxisKeyMapping(TEXT("MoveRight"), EKeys::G, -1.0f));

	Controller()->RemoveKeyMapping(EKeys::G);
	ASSERT_EQ(Input->ActionMappings.Num(), 1);
	EXPECT_EQ(Input->ActionMappings[0].ActionName, FName(TEXT("Jump")));
	// MoveForward was mapped to G as well as W. Only the G entry goes, since the key decides and
	// not the axis name.
	ASSERT_EQ(Input->AxisMappings.Num(), 1);
	EXPECT_EQ(Input->AxisMappings[0].Key.GetFName(), EKeys::W.GetFName());
}

TEST_F(ControllerTest, ScreenHitTestsUseTheViewportCentreWhileTheCursorIsHidden)
{
	UGameViewportClient* Viewport = Controller()->GetLocalPlayer()->ViewportClient;
	Viewport->SetMousePosition(FVector2D(10.0f, 20.0f));
	FVector2D Position;
	Controller()->bShowMouseCursor = false;
	ASSERT_TRUE(Controller()->GetMousePosition(Position));
	// The centre of a 1920 by 1080 viewport; the mouse position of (10, 20) is ignored while the
	// cursor is hidden.
	EXPECT_EQ(Position, FVector2D(960.0f, 540.0f));
	Controller()->bShowMouseCursor = true;
	ASSERT_TRUE(Controller()->GetMousePosition(Position));
	EXPECT_EQ(Position, FVector2D(10.0f, 20.0f));
	Viewport->ClearMousePosition();
	// With the cursor shown there is no fallback to the centre: without a mouse position the query
	// fails, and so does the hit test that relies on it.
	EXPECT_FALSE(Controller()->GetMousePosition(Position));
	FHitResult Hit;
	EXPECT_FALSE(Controller()->GetHitAtScreenPos(Hit, false));
}

TEST_F(ControllerTest, AHUDHitBoxHidesTheSceneBehindIt)
{
	// A wall in front of the pawn's eyes: a click in the middle of the screen hits it.
	AActor* Wall = World()->SpawnActor<AActor>();
	UBoxComponent* Box = NewObject<UBoxComponent>(Wall, TEXT("Wall"));
	Wall->SetRootComponent(Box);
	// Only a registered component takes part in traces.
	Box->RegisterComponent();
	// Extents are half sizes: the wall is 20 units deep and 10000 wide and high, and once moved to
	// X = 500 its near face stands at X = 490.
	Box->SetBoxExtent(FVector(10.0f, 5000.0f, 5000.0f));
	// The object type decides what object traces find, the channel responses what a trace on
	// ECC_Visibility finds.
	Box->SetCollisionObjectType(ECC_WorldStatic);
	Box->SetCollisionResponseToAllChannels(ECR_Block);
	Wall->SetActorLocation(FVector(500.0f, 0.0f, 0.0f));
	Tick();

	const FVector2D Centre(960.0f, 540.0f);
	FHitResult Hit;
	ASSERT_TRUE(Controller()->GetHitAtScreenPos(Hit, Centre));
	EXPECT_EQ(Hit.GetActor(), Wall);
	ASSERT_TRUE(Controller()->GetHitAtScreenPosByChannel(Hit, ECC_Visibility, Centre));
	// With the cursor hidden, the call without a position tests the viewport centre and so meets
	// the wall too.
	Controller()->bShowMouseCursor = false;
	EXPECT_TRUE(Controller()->GetHitAtScreenPos(Hit, false));

	// The box covers 900 to 1000 across and 500 to 600 down, and so contains the centre at (960,
	// 540). The two calls that found the wall there must now find nothing.
	HUD()->AddHitBox(FVector2D(900.0f, 500.0f), FVector2D(100.0f, 100.0f), TEXT("Menu"), true);
	FHitResult Covered;
	EXPECT_FALSE(Controller()->GetHitAtScreenPos(Covered, Centre));
	EXPECT_FALSE(Controller()->GetHitAtScreenPosByChannel(Covered, ECC_Visibility, Centre));
}

TEST_F(ControllerTest, MinimizeWindowIsAConsoleCommand)
{
	UGameViewportClient* Viewport = Controller()->GetLocalPlayer()->ViewportClient;
	// Checked beforehand, so the change below can be put down to the command.
	EXPECT_FALSE(Viewport->IsMinimized());
	Controller()->ConsoleCommand(TEXT("MinimizeWindow"));
	EXPECT_TRUE(Viewport->IsMinimized());
}
