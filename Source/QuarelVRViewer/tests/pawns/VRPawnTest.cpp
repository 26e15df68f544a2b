/*
 * Drives the room-scale VR pawn through a headset whose hand poses the tests set, and checks
 * teleporting, beams, menu pointing, grabbing and the clean-up when the pawn ends. Start opens a
 * level, installs the headset and possesses a fresh pawn, so it has to come first in a test. After
 * that the tests set poses or call the pawn's input handlers and tick, since tracing, pointing and
 * fading advance with the frames. Results are read from the pawn, its two hand actors, the camera
 * manager and the pointer's event record.
 */
#include "Components/CameraComponent.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "Components/WidgetInteractionComponent.h"
#include "GUI/QuarelUserWidget.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "MotionControllerComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelInteractionHandler.h"
#include "QuarelPreviewLinesActor.h"
#include "QuarelVRActor.h"
#include "QuarelVRPawn.h"
#include "StandInHeadMountedDisplay.h"
#include "VRSceneNodes.h"
#include "ViewerLevelFixture.h"

namespace
{
// Start installs no headset for this value, so Headset stays as it was, null in a new test.
constexpr int32 NoDevice = -1;

// The room-scale pawn at (0, 0, 90) facing yaw 30 in the basic level, a
// headset of the test's type on, hands held at chest height.
class VRPawnTest : public ViewerLevelTest
{
protected:
	AQuarelVRPawn* Pawn = nullptr;
	TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Headset;
	const FRotator Facing = FRotator(0.0f, 30.0f, 0.0f);

	// The headset goes in before the pawn is spawned, so that the pawn finds its display type when
	// play begins. The level's own pawn is destroyed first, and the closing tick lets the new one
	// take up the hand poses.
	void Start(int32 DeviceType)
	{
		OpenLevel();
		if (DeviceType != NoDevice) Headset = FStandInHeadMountedDisplay::Install(DeviceType, 2);
		if (Headset) Headset->SetHandPose(EControllerHand::Left, FRotator(-30.0f, 0.0f, 0.0f), FVector(30.0f, -20.0f, 120.0f));
		if (APawn* Previous = Controller()->GetPawn()) Previous->Destroy();
		Pawn = World()->SpawnActor<AQuarelVRPawn>(FVector(0.0f, 0.0f, 90.0f), Facing);
		Controller()->Possess(Pawn);
		Tick();
	}

	// The box is centred 10 below zero with a half height of 10, so its top lies at z = 0. The
	// game state's flag is set to match: without a ground node in the scene, bNoGroundNode is
	// true.
	AVRBoxNode* AddFloor(bool bGround)
	{
		AVRBoxNode* Floor = World()->SpawnActor<AVRBoxNode>();
		Floor->Place(FVector(0.0f, 0.0f, -10.0f), FVector(5000.0f, 5000.0f, 10.0f));
		if (bGround) Floor->SetValue(TEXT("1"), TEXT("ground"), FString());
		GameState()->bNoGroundNode = !bGround;
		return Floor;
	}

	// Holds the teleport button for three frames so that the hand can find a destination. The
	// button stays down: the caller releases it.
	void Aim()
	{
		Pawn->TeleportLeftAction();
		Tick(3);
	}

	APlayerCameraManager* Camera() const { return Controller()->PlayerCameraManager; }
	static FLinearColor BeamColor(AQuarelVRActor* Hand) { return Hand->BeamMaterial->K2_GetVectorParameterValue(TEXT("Color")); }
};

TEST_F(VRPawnTest, DisplayTypeChoosesTrackingOriginSteeringAndModel)
{
	struct Case
	{
		int32 DeviceType;
		bool bFloor;
		bool bModel;
		bool bMirroredRight;
	};
	for (const Case& Each :
		{Case{0, true, true, true}, Case{3, true, true, false}, Case{5, false, false, false}, Case{NoDevice, false, false, false}})
	{
		SCOPED_TRACE(Each.DeviceType);
		// Start leaves Headset alone when there is no device, so without this the last case would
		// still see the headset of the case before.
		Headset.Reset();
		Start(Each.DeviceType);
		if (Headset)
		{
			EXPECT_EQ(Headset->GetTrackingOrigin(), Each.bFloor ? EHMDTrackingOrigin::Floor : EHMDTrackingOrigin::Eye);
			EXPECT_TRUE(Headset->IsHMDEnabled());
		}
		// The pawn stands at z = 90. With a floor origin, -90 brings the tracking space down to
		// the floor at 0; an eye-level origin is raised by 90 instead.
		EXPECT_FLOAT_EQ(Pawn->GetCameraOrigin()->RelativeLocation.Z, Each.bFloor ? -90.0f : 90.0f);
		EXPECT_EQ(Pawn->RotatesByControllerRoll(), !Each.bFloor);
		ASSERT_NE(Pawn->GetLeftHand(), nullptr);
		ASSERT_NE(Pawn->GetRightHand(), nullptr);
		EXPECT_EQ(Pawn->GetLeftHand()->MotionController->Hand, EControllerHand::Left);
		EXPECT_EQ(Pawn->GetRightHand()->MotionController->Hand, EControllerHand::Right);
		EXPECT_EQ(Pawn->GetLeftHand()->MeshHand->GetStaticMesh() != nullptr, Each.bModel);
		EXPECT_EQ(Pawn->GetLeftHand()->ControllerMaterial != nullptr, Each.bModel);
		const FVector RightScale = Pawn->GetRightHand()->MeshHand->GetComponentScale();
		// A negative product of the three scales means an odd number of flipped axes, which is a
		// mirrored mesh.
		EXPECT_EQ(RightScale.X * RightScale.Y * RightScale.Z < 0.0f, Each.bMirroredRight);
		EXPECT_EQ(Pawn->GetGrabSphere()->GetAttachParent(), Pawn->GetLeftHand()->MeshHand);
		EXPECT_NE(Pawn->GetDefaultOptionsList(), nullptr);
		Pawn->Destroy();
		if (Headset)
		{
			EXPECT_FALSE(Headset->IsHMDEnabled()) << "the pawn's end switches the display off";
		}
	}
}

TEST_F(VRPawnTest, ThumbStickTurnsTheTargetPastSevenTenths)
{
	Start(3);
	AQuarelVRActor* Left = Pawn->GetLeftHand();
	struct Case
	{
		const char* Name;
		float Up;
		float Right;
		float Yaw;
	};
	// The limit applies to the sum of both deflections, not to the stick's length: 0.35 + 0.35 =
	// 0.7 does not turn yet, while 0.4 + 0.31 = 0.71 does, though its length is only about 0.51.
	// The turn is then atan2(0.31, 0.4) = 37.776 degrees on top of the pawn's yaw of 30.
	for (const Case& Each : {Case{"0.7 in all", 0.35f, 0.35f, 30.0f}, Case{"forward", 1.0f, 0.0f, 30.0f}, Case{"right", 0.0f, 1.0f, 120.0f},
			 Case{"just past", 0.4f, 0.31f, 30.0f + 37.77568f}})
	{
		SCOPED_TRACE(Each.Name);
		// Normalising the difference makes yaws a full turn apart equal, such as -240 and 120.
		EXPECT_NEAR(FRotator::NormalizeAxis(Pawn->GetRotationFromInputt(Each.Up, Each.Right, Left).Yaw - Each.Yaw), 0.0f, 1e-3f);
	}
}

TEST_F(VRPawnTest, EyeLevelSteersByThreeTimesTheRoll)
{
	Start(5);
	AQuarelVRActor* Left = Pawn->GetLeftHand();
	Pawn->TeleportLeftAction();
	// The roll was 0 when the button went down and is 10 now, so the target turns by 3 * 10 = 30
	// degrees. The check below leaves the direction open.
	Headset->SetHandPose(EControllerHand::Left, FRotator(-30.0f, 0.0f, 10.0f), FVector(30.0f, -20.0f, 120.0f));
	Tick();
	const float Turn = FRotator::NormalizeAxis(Pawn->GetRotationFromInputt(1.0f, 0.0f, Left).Yaw - Facing.Yaw);
	EXPECT_NEAR(FMath::Abs(Turn), 30.0f, 1e-2f);
}

TEST_F(VRPawnTest, TeleportMovesHalfWayThroughTheFadeAndKeepsTheFacing)
{
	Start(3);
	AddFloor(true);
	Aim();
	AQuarelVRActor* Left = Pawn->GetLeftHand();
	ASSERT_TRUE(Left->bValidDestination);
	const FVector Destination = Left->TeleportCylinder->GetComponentLocation();
	EXPECT_NEAR(Destination.Z, 0.0f, 1e-2f);

	Pawn->TeleportLeftActionReleased();
	EXPECT_TRUE(Pawn->IsTeleporting());
	EXPECT_EQ(Pawn->GetTeleportController(), Left);
	// The view fades from clear to covered and is held there, so that the jump itself is not seen.
	EXPECT_EQ(Camera()->FadeAlpha, FVector2D(0.0f, 1.0f));
	EXPECT_TRUE(Camera()->bHoldFadeWhenFinished);
	// A second release during the fade must be ignored; the end of the test looks for a late
	// second jump.
	Pawn->TeleportLeftActionReleased();
	Tick(5);
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(FVector(0.0f, 0.0f, 90.0f))) << "not before 0.1 s";
	Tick(2);
	EXPECT_FALSE(Pawn->IsTeleporting());
	// The pawn's origin lands 90 above the spot, which its camera origin at -90 takes back down to
	// the floor.
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Destination + FVector(0.0f, 0.0f, 90.0f), 1e-2f));
	EXPECT_TRUE(Pawn->GetCameraOrigin()->GetComponentLocation().Equals(Destination, 1e-2f)) << "the tracked floor on the spot";
	EXPECT_NEAR(Pawn->GetActorRotation().Yaw, Facing.Yaw, 1e-3f);
	EXPECT_EQ(Camera()->FadeAlpha, FVector2D(1.0f, 0.0f));
	EXPECT_FALSE(Camera()->bHoldFadeWhenFinished);
	EXPECT_FALSE(Left->bTeleporterActive);
	const FVector Landed = Pawn->GetActorLocation();
	// Twelve frames are more than the seven the first jump took, so another one would have
	// happened by now.
	Tick(12);
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Landed)) << "the second release started nothing";
}

TEST_F(VRPawnTest, ARefusedOrMissingDestinationKeepsThePawnInPlace)
{
	struct Case
	{
		const char* Name;
		int32 DeviceType;
		bool bFloor;
	};
	for (const Case& Each : {Case{"refused, floor level", 3, true}, Case{"refused, eye level", 5, true}, Case{"nothing hit", 3, false}})
	{
		SCOPED_TRACE(Each.Name);
		Headset.Reset();
		Start(Each.DeviceType);
		// A floor of another kind, in a scene that is then said to have a ground node, is what
		// gets refused. With bNoGroundNode left true the scene would count as having no ground to
		// compare with.
		if (Each.bFloor) AddFloor(false)->SetValue(TEXT("1"), TEXT("other"), FString());
		if (Each.bFloor) GameState()->bNoGroundNode = false;
		const FVector Before = Pawn->GetActorLocation();
		// The second try shows that a refused release leaves the hand able to aim again.
		for (int32 Try = 0; Try < 2; ++Try)
		{
			Aim();
			EXPECT_EQ(Pawn->GetLeftHand()->bDestinationRefused, true);
			Pawn->TeleportLeftActionReleased();
			Tick(10);
			EXPECT_TRUE(Pawn->GetActorLocation().Equals(Before, 1e-3f));
		}
		EXPECT_FALSE(Pawn->GetLeftHand()->bTeleporterActive);
	}
}

TEST_F(VRPawnTest, RightBeamColoursFollowTeleportModeAndPreviews)
{
	Start(3);
	AQuarelVRActor* Right = Pawn->GetRightHand();
	ASSERT_NE(Right->BeamMaterial, nullptr);
	const FLinearColor DarkBlue(0.029154f, 0.085098f, 0.315f, 1.0f);
	Pawn->OnTeleportModePressed();
	EXPECT_EQ(BeamColor(Right), FLinearColor::Red);
	Pawn->ShowPreviewTexture(FVector(800.0f, 0.0f, 100.0f), nullptr);
	EXPECT_EQ(BeamColor(Right), FLinearColor::Green);
	EXPECT_TRUE(Pawn->GetPreviewPlane()->IsVisible());
	// The lines thicken towards the plane.
	ASSERT_NE(Pawn->GetLinesActor(), nullptr);
	for (const USplineMeshComponent* Line : {Pawn->GetLinesActor()->GetLine1(), Pawn->GetLinesActor()->GetLine2()})
	{
		EXPECT_EQ(Line->GetEndScale(), FVector2D(20.0f, 20.0f));
	}
	// Teleport mode is still on, so the beam goes back to red and not to dark blue.
	Pawn->HidePreviewTexture();
	EXPECT_EQ(BeamColor(Right), FLinearColor::Red);
	Pawn->OnTeleportModeReleased();
	EXPECT_EQ(BeamColor(Right), DarkBlue);
	// Red is set by hand first, so that dark blue afterwards can only come from the start of the
	// list interaction.
	Right->SetBeamColor(FLinearColor::Red);
	Pawn->OnListsInteractionStart();
	EXPECT_EQ(BeamColor(Right), DarkBlue);
	Pawn->OnListsInteractionEnd();
}

TEST_F(VRPawnTest, TheLeftHandPointsAtTheMenuOnTheRightHand)
{
	Start(3);
	Headset->SetHandPose(EControllerHand::Right, FRotator::ZeroRotator, FVector(0.0f, 30.0f, 100.0f));
	// The left hand is 30 behind the right one and 25 above it, with no rotation, so its level
	// beam runs forward into the menu over the right hand.
	Headset->SetHandPose(EControllerHand::Left, FRotator::ZeroRotator, FVector(-30.0f, 30.0f, 125.0f));
	UWidgetInteractionComponent* Pointer = Pawn->GetWidgetInteraction();
	AQuarelVRActor* Left = Pawn->GetLeftHand();
	Pawn->SetUserWidget(Pawn->GetDefaultOptionsList());
	ASSERT_TRUE(Pawn->GetRightHand()->IsVRWidgetShown());
	Tick(2);
	ASSERT_GT(Pointer->GetEventRecord().Num(), 0);
	EXPECT_TRUE(Pointer->GetEventRecord().Last().StartsWith(TEXT("hit")));
	EXPECT_EQ(Pointer->GetHoveredWidgetComponent(), Pawn->GetRightHand()->VRWidget);
	EXPECT_TRUE(Left->BeamSpline->IsVisible());
	EXPECT_FALSE(Left->BeamEndPoint->IsVisible()) << "a menu beam has no end ball";

	// Other geometry feeds the pointer but draws no beam; nothing leaves it be.
	AddFloor(false);
	Headset->SetHandPose(EControllerHand::Left, FRotator(-60.0f, 0.0f, 0.0f), FVector(-30.0f, 30.0f, 125.0f));
	Tick(2);
	EXPECT_EQ(Pointer->GetEventRecord().Last(), FString(TEXT("miss")));
	EXPECT_FALSE(Left->BeamSpline->IsVisible());
	// Pointing upwards meets nothing. Two frames let the change settle before the events are
	// counted, and three more must add none.
	Headset->SetHandPose(EControllerHand::Left, FRotator(60.0f, 0.0f, 0.0f), FVector(-30.0f, 30.0f, 125.0f));
	Tick(2);
	const int32 Events = Pointer->GetEventRecord().Num();
	Tick(3);
	EXPECT_EQ(Pointer->GetEventRecord().Num(), Events);

	// "Interact" presses the pointer only outside teleport mode.
	Pawn->OnTeleportModePressed();
	Pawn->OnStartInteract();
	Pawn->OnStopInteract();
	EXPECT_EQ(Pointer->GetEventRecord().Num(), Events);
	Pawn->OnTeleportModeReleased();
	Pawn->OnStartInteract();
	EXPECT_TRUE(Pointer->GetEventRecord().Last().StartsWith(TEXT("press LeftMouseButton")));

	Pawn->SetUserWidget(nullptr);
	EXPECT_FALSE(Pawn->GetRightHand()->IsVRWidgetShown());
	EXPECT_EQ(Pawn->GetUserWidget(), nullptr);
}

// The left hand points, except in teleport and list mode, where the right one does.
TEST_F(VRPawnTest, TeleportAndListModesPointWithTheRightHand)
{
	Start(3);
	AddFloor(false);
	// The left hand points up at nothing and the right one down at the floor, so whether the trace
	// hits tells which hand it started from.
	Headset->SetHandPose(EControllerHand::Left, FRotator(60.0f, 0.0f, 0.0f), FVector(20.0f, -20.0f, 120.0f));
	Headset->SetHandPose(EControllerHand::Right, FRotator(-60.0f, 0.0f, 0.0f), FVector(20.0f, 20.0f, 120.0f));
	Tick(2);
	UQuarelInteractionHandler* Handler = Pawn->GetInteractionHandler();
	struct Case
	{
		const char* Name;
		bool bTeleport;
		bool bList;
		bool bHits;
	};
	for (const Case& Each : {Case{"normal", false, false, false}, Case{"teleport", true, false, true}, Case{"list", false, true, true}})
	{
		SCOPED_TRACE(Each.Name);
		Handler->SetTeleportationActive(Each.bTeleport);
		Handler->SetSceneStateListActive(Each.bList);
		FHitResult Hit(1.0f);
		EXPECT_EQ(Pawn->GetHitTargetByChannel(Hit, ECC_WorldStatic), Each.bHits);
		Handler->SetTeleportationActive(false);
		Handler->SetSceneStateListActive(false);
	}
}

TEST_F(VRPawnTest, EndingWhileAHandHoldsAPartPutsThePartBackOnItsAssembly)
{
	Start(3);
	AQuarelTransformNode* Assembly = World()->SpawnActor<AQuarelTransformNode>();
	AQuarelTransformNode* Part = World()->SpawnActor<AQuarelTransformNode>();
	ASSERT_TRUE(Part->SetParent(Assembly, FAttachmentTransformRules::KeepRelativeTransform));
	for (AQuarelTransformNode* Node : {Assembly, Part}) Node->GetRootComponent()->SetMobility(EComponentMobility::Movable);
	UQuarelActionGrabComponent* Grab = NewObject<UQuarelActionGrabComponent>(GameState());
	Part->SetInteractionComponent(Grab, Grab->GetChannel());
	Tick();
	UQuarelInteractionHandler* Handler = Pawn->GetInteractionHandler();
	// The overlap is reported by hand, which spares moving the grab sphere onto the part; the grab
	// then takes the part as overlapped.
	Handler->BeginOverlap(Pawn->GetGrabSphere(), Part, nullptr, 0, false, FHitResult());
	Pawn->OnStartGrab();
	ASSERT_EQ(Part->GetRootComponent()->GetAttachParent(), Pawn->GetGrabSphere());
	const FVector Held = Part->GetActorLocation();

	// Ending play destroys the hands, which carry the part.
	Pawn->Destroy();
	EXPECT_FALSE(Grab->bIsGrabbed);
	EXPECT_TRUE(Part->IsAttachedTo(Assembly));
	// The part returns to its assembly where it was let go, without jumping to its old place.
	EXPECT_TRUE(Part->GetActorLocation().Equals(Held, 1e-3f));
	Tick(2);
	EXPECT_TRUE(Part->IsAttachedTo(Assembly));
	// Moving the assembly by 50 must carry the part along, which proves a working attachment and
	// not just a matching position.
	Assembly->SetActorLocation(Assembly->GetActorLocation() + FVector(0.0f, 0.0f, 50.0f));
	EXPECT_TRUE(Part->GetActorLocation().Equals(Held + FVector(0.0f, 0.0f, 50.0f), 1e-3f));
}

TEST_F(VRPawnTest, EndingDuringTheFadeClearsItAndForgetsTheController)
{
	Start(3);
	AddFloor(true);
	Aim();
	Pawn->TeleportLeftActionReleased();
	ASSERT_TRUE(Pawn->IsTeleporting());
	// The hand being teleported with goes first, and the pawn must not keep a pointer to it.
	Pawn->GetLeftHand()->Destroy();
	EXPECT_EQ(Pawn->GetTeleportController(), nullptr);
	Pawn->Destroy();
	EXPECT_FALSE(Camera()->bEnableFading) << "no black view for the next mode";
	// Long enough for the second half of the teleport to have come due, which must not start a
	// fade after the pawn is gone.
	Tick(12);
	EXPECT_FALSE(Camera()->bEnableFading);
}
}
