/*
 * Drives the desktop character through its own input methods in a small world with one floor, and
 * reads the outcome from its movement component, camera, capsule, hand and preview lines. Each
 * test starts with a fresh pawn that has already landed. Input takes effect when the world ticks,
 * so the tests alternate calls on the pawn with ticks of 1/60 s. Several tests depend on the
 * floor's edge at X 200 and on the height below which a falling pawn is put back.
 */
#include "Components/AudioComponent.h"
#include "Components/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "PawnWorld.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelInteractionHandler.h"
#include "QuarelPreviewLinesActor.h"

namespace
{
// A floor 400 wide whose top is at Z 0, the scene's bounds around it.
class DesktopCharacterTest : public PawnWorld
{
protected:
	AQuarelDesktopCharacter* Pawn = nullptr;

	// The floor and the bounds come before the pawn, so both exist when it is spawned. It appears
	// at Z 95, 5 above its standing height of 90, and the short advance lets it drop and settle
	// into walking.
	void SetUp() override
	{
		PawnWorld::SetUp();
		AddBox(FVector(0.0f, 0.0f, -10.0f), FVector(200.0f, 200.0f, 10.0f));
		SetSceneBounds(FBox(FVector(-200.0f, -200.0f, -20.0f), FVector(200.0f, 200.0f, 0.0f)));
		Pawn = SpawnPawn<AQuarelDesktopCharacter>(FVector(0.0f, 0.0f, 95.0f));
		Advance(0.1f);
	}

	UCharacterMovementComponent* Movement() const { return Pawn->GetCharacterMovement(); }

	// Walks along the camera's forward axis for the seconds given.
	void Walk(float Seconds, float Value = 1.0f)
	{
		// The movement input is given again before every tick, because a tick uses up the input
		// gathered since the last one.
		for (float Done = 0.0f; Done < Seconds; Done += 1.0f / 60.0f)
		{
			Pawn->MoveCharacterForward(Value);
			World->Tick(1.0f / 60.0f);
		}
	}
};

TEST_F(DesktopCharacterTest, StartsStandingOnTheFloorWithTheHandHidden)
{
	EXPECT_EQ(Movement()->MovementMode, MOVE_Walking);
	// The floor's top is at Z 0, so a standing pawn's centre is one capsule half height of 90
	// above it.
	EXPECT_NEAR(Pawn->GetActorLocation().Z, 90.0f, 0.01f);
	EXPECT_FALSE(Pawn->IsHandShown());
	EXPECT_FALSE(Pawn->GetHand()->IsVisible());
	EXPECT_EQ(Pawn->GetGrabSphere()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_FLOAT_EQ(Pawn->GetHand()->GetPosition(), 0.0f);
	EXPECT_FALSE(Pawn->GetHand()->IsPlaying());
	// The scene's bounds end at Z -20, and the net for falling pawns lies 500 below that.
	EXPECT_NEAR(Pawn->GetMinimumZ(), -520.0f, 0.01f);

	Pawn->ToggleHandShown();
	EXPECT_TRUE(Pawn->GetHand()->IsVisible());
	EXPECT_EQ(Pawn->GetGrabSphere()->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
}

TEST_F(DesktopCharacterTest, WalkingSpeedAndFootstepPitchFollowBoostAndToggle)
{
	struct Case
	{
		// Number of speed toggles before measuring. None leaves 400, one gives 150 and two come
		// back to 400.
		int32 Toggles;
		float Boost;
		// Full boost adds 1000 to either base speed: 400 becomes 1400 and 150 becomes 1150.
		float WalkSpeed;
		// The pitch follows the base speed, and full boost adds 1: 1.4 at 400, 1.4 * 150 / 400 =
		// 0.525 at 150, then 2.4 and 1.525 with boost.
		float StepPitch;
	};
	// The toggle starts slow; the flying speed is never touched.
	const Case Cases[] = {
		{0, 0.0f, 400.0f, 1.4f}, {0, 1.0f, 1400.0f, 2.4f}, {1, 0.0f, 150.0f, 0.525f}, {1, 1.0f, 1150.0f, 1.525f}, {2, 0.0f, 400.0f, 1.4f}};
	const float FlySpeed = Movement()->MaxFlySpeed;
	for (const Case& Each : Cases)
	{
		SCOPED_TRACE(Each.WalkSpeed);
		for (int32 Toggle = 0; Toggle < Each.Toggles; ++Toggle) Pawn->OnToggleCharacterSpeed();
		Pawn->MoveBoost(Each.Boost);
		EXPECT_FLOAT_EQ(Movement()->MaxWalkSpeed, Each.WalkSpeed);
		EXPECT_FLOAT_EQ(Movement()->MaxFlySpeed, FlySpeed);
		// The footstep sound and the velocity only show the new speed once the pawn has really
		// walked, so both are checked after this.
		Walk(0.1f);
		ASSERT_NE(Pawn->GetFootstepAudio(), nullptr);
		EXPECT_NEAR(Pawn->GetFootstepAudio()->PitchMultiplier, Each.StepPitch, 1e-5f);
		EXPECT_NEAR(Movement()->Velocity.Size(), Each.WalkSpeed, 0.5f);
		Pawn->MoveBoost(0.0f);
		// An odd number of toggles left the slow speed on, so one more undoes it; after two the
		// pawn is already back at 400.
		for (int32 Toggle = 0; Toggle < Each.Toggles % 2; ++Toggle) Pawn->OnToggleCharacterSpeed();
		// Back to the middle, since at 1400 a tenth of a second covers up to about 140 of the 200
		// to the edge, and a second case would walk off.
		Pawn->SetActorLocation(FVector(0.0f, 0.0f, 90.0f));
	}
	Advance(2.0f / 60.0f);
	EXPECT_EQ(Pawn->GetFootstepAudio(), nullptr) << "standing still stops the steps";
}

TEST_F(DesktopCharacterTest, ShownCursorStopsLookingAround)
{
	// The scales turn input into degrees: a turn of 10 gives 8.75. The pitch scale is negative, so
	// a LookUp of -10 raises the view by 8.75.
	EXPECT_FLOAT_EQ(Controller->InputYawScale, 0.875f);
	EXPECT_FLOAT_EQ(Controller->InputPitchScale, -0.875f);
	Pawn->Turn(10.0f);
	World->Tick(1.0f / 60.0f);
	EXPECT_NEAR(Controller->GetControlRotation().Yaw, 8.75f, 1e-3f);
	EXPECT_NEAR(Pawn->GetCamera()->GetComponentRotation().Yaw, 8.75f, 1e-3f) << "the camera follows the control rotation";

	Pawn->ToggleMouse(true);
	EXPECT_TRUE(Controller->bShowMouseCursor);
	Pawn->Turn(10.0f);
	Pawn->LookUp(10.0f);
	World->Tick(1.0f / 60.0f);
	// Still the yaw from before the cursor was shown, so the second turn was dropped and not added
	// up.
	EXPECT_NEAR(Controller->GetControlRotation().Yaw, 8.75f, 1e-3f);
	EXPECT_NEAR(Controller->GetControlRotation().Pitch, 0.0f, 1e-3f);

	Pawn->ToggleMouse(false);
	EXPECT_FALSE(Controller->bShowMouseCursor);
	Pawn->LookUp(-10.0f);
	World->Tick(1.0f / 60.0f);
	EXPECT_NEAR(Controller->GetControlRotation().Pitch, 8.75f, 1e-3f);
}

TEST_F(DesktopCharacterTest, FallingOffTheEdgeReturnsToTheLastSafeFloor)
{
	// At 400 a second this covers somewhat less than 80, which moves the safe spot well away from
	// the spawn point at X 0.
	Walk(0.2f);
	const FVector Safe = Pawn->GetLastSafeLocation();
	EXPECT_GT(Safe.X, 50.0f);
	// Off the floor's edge at X 200 and down past Z -520.
	Walk(1.0f);
	// Ends as soon as the pawn stands again; the 240 frames, or 4 seconds, only bound the wait.
	for (int32 Frame = 0; Frame < 240 && Movement()->IsFalling(); ++Frame) World->Tick(1.0f / 60.0f);
	EXPECT_FALSE(Movement()->IsFalling()) << "back on the floor";
	EXPECT_NEAR(Pawn->GetActorLocation().Z, 90.0f, 0.01f);
	EXPECT_LT(Pawn->GetActorLocation().X, 200.0f);
	EXPECT_TRUE(Controller->PlayerCameraManager->bEnableFading);
	// The fade begins fully opaque and takes one second, which hides the jump back to the floor.
	EXPECT_FLOAT_EQ(Controller->PlayerCameraManager->FadeAlpha.X, 1.0f);
	EXPECT_FLOAT_EQ(Controller->PlayerCameraManager->FadeTime, 1.0f);
}

TEST_F(DesktopCharacterTest, PutBackWithZeroVelocityAndOnlyWhileFalling)
{
	Walk(0.1f);
	const FVector Safe = Pawn->GetLastSafeLocation();
	// Fall from far below the net.
	Pawn->SetActorLocation(FVector(1000.0f, 0.0f, -600.0f));
	// Moving the actor does not by itself make it fall, and the net only catches a falling pawn,
	// so the mode is set by hand. At Z -600 it is already past -520, so a single tick is enough.
	Movement()->SetMovementMode(MOVE_Falling);
	Movement()->Velocity = FVector(0.0f, 0.0f, -300.0f);
	World->Tick(1.0f / 60.0f);
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Safe, 0.01f));
	EXPECT_TRUE(Movement()->Velocity.IsZero());

	// Flying below the net is left alone.
	Pawn->SetFlyMode(true);
	// Z -900 is far below the net at -520, so only the flying mode can keep the pawn there.
	Pawn->SetActorLocation(FVector(1000.0f, 0.0f, -900.0f));
	World->Tick(1.0f / 60.0f);
	EXPECT_NEAR(Pawn->GetActorLocation().Z, -900.0f, 0.01f);
}

TEST_F(DesktopCharacterTest, SteepFloorIsNoSafeSpot)
{
	// A 30 degree ramp away from the floor: walkable, but steeper than 25 degrees.
	AddBox(FVector(2000.0f, 0.0f, 0.0f), FVector(300.0f, 200.0f, 10.0f), FRotator(30.0f, 0.0f, 0.0f));
	// The pawn is moved while falling so that it lands on the ramp by itself; the loop gives it up
	// to a second.
	Movement()->SetMovementMode(MOVE_Falling);
	Pawn->SetActorLocation(FVector(2000.0f, 0.0f, 130.0f));
	for (int32 Frame = 0; Frame < 60 && !Movement()->IsMovingOnGround(); ++Frame) World->Tick(1.0f / 60.0f);
	// Time on the ramp in which a new safe spot would be stored if the slope were accepted.
	Advance(0.2f);
	ASSERT_TRUE(Movement()->IsMovingOnGround());
	// The cosine of 30 degrees, which confirms that the pawn stands on the ramp's face. At the 25
	// degree limit it would be about 0.906.
	EXPECT_NEAR(Movement()->CurrentFloor.HitResult.ImpactNormal.Z, 0.8660254f, 1e-4f);
	// The ramp lies around X 2000, so a small X means the safe spot is still the one on the level
	// floor.
	EXPECT_LT(Pawn->GetLastSafeLocation().X, 250.0f);
}

TEST_F(DesktopCharacterTest, WallStopsWalking)
{
	AddBox(FVector(150.0f, 0.0f, 100.0f), FVector(10.0f, 200.0f, 100.0f));
	Walk(1.0f);
	// The wall's near face is at X 150 - 10 = 140, and the capsule's radius of 21 keeps the centre
	// that far away from it.
	EXPECT_NEAR(Pawn->GetActorLocation().X, 140.0f - 21.0f, 0.5f);
}

TEST_F(DesktopCharacterTest, FlyAndWalkKeepTheEye)
{
	const FVector Eye = Pawn->GetCamera()->GetComponentLocation();
	Pawn->SetFlyMode(true);
	EXPECT_TRUE(Pawn->IsFlying());
	EXPECT_TRUE(Movement()->bCheatFlying);
	EXPECT_TRUE(Pawn->GetCamera()->GetComponentLocation().Equals(Eye, 0.01f));
	// The flying capsule shrinks to a half height equal to its radius, which makes it a sphere.
	EXPECT_FLOAT_EQ(Pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 21.0f) << "never below the radius";
	Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(0.0f, 0.0f, 300.0f));
	const FVector High = Pawn->GetCamera()->GetComponentLocation();

	Pawn->SetFlyMode(false);
	EXPECT_FALSE(Pawn->IsFlying());
	EXPECT_TRUE(Pawn->GetCamera()->GetComponentLocation().Equals(High, 0.01f));
	// Back in walking mode the actor is placed below the camera by the eye height, so the full
	// capsule returns without moving the view.
	EXPECT_NEAR(Pawn->GetActorLocation().Z, High.Z - AQuarelDesktopCharacter::EyeHeight, 0.01f);
	EXPECT_FLOAT_EQ(Pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 90.0f);
}

TEST_F(DesktopCharacterTest, PreviewFadesInThenShowsLines)
{
	Pawn->ShowPreviewTexture(FVector(500.0f, 300.0f, 0.0f), nullptr);
	EXPECT_TRUE(Pawn->GetPreviewPlane()->IsVisible());
	AQuarelPreviewLinesActor* Lines = Pawn->GetLinesActor();
	ASSERT_NE(Lines, nullptr);
	// The fade lasts 1/3 s, so 0.3 s falls just short of it and 0.4 s just past it.
	Advance(0.3f);
	EXPECT_FALSE(Lines->GetLine1()->IsVisible()) << "a third of a second of fading first";
	Advance(0.1f);
	EXPECT_TRUE(Lines->GetLine1()->IsVisible());
	EXPECT_TRUE(Lines->GetLine2()->IsVisible());
	World->Tick(1.0f / 60.0f);
	EXPECT_TRUE(Lines->GetLine1()->GetStartPosition().Equals(FVector(500.0f, 300.0f, 0.0f), 1e-3f));
	// The lines end 34 apart rather than meeting in one point.
	EXPECT_NEAR(FVector::Dist(Lines->GetLine1()->GetEndPosition(), Lines->GetLine2()->GetEndPosition()), 34.0f, 1e-3f);

	Pawn->HidePreviewTexture();
	EXPECT_FALSE(Pawn->GetPreviewPlane()->IsVisible());
	EXPECT_FALSE(Lines->GetLine1()->IsVisible());
}

TEST_F(DesktopCharacterTest, InteractIsIgnoredInTeleportAndListModes)
{
	UQuarelInteractionHandler* Handler = Pawn->GetInteractionHandler();
	Pawn->OnTeleportModePressed();
	EXPECT_TRUE(Handler->IsTeleportationActive());
	Pawn->OnStartInteract();
	// The hand's animation shows whether the interaction was accepted: it plays only when the
	// press got through.
	EXPECT_FALSE(Pawn->GetHand()->IsPlaying());
	Pawn->OnTeleportModeReleased();
	EXPECT_FALSE(Handler->IsTeleportationActive());

	Pawn->ToggleListPicking();
	Pawn->OnStartInteract();
	EXPECT_FALSE(Pawn->GetHand()->IsPlaying());
	Pawn->ToggleListPicking();
	Pawn->OnStartInteract();
	EXPECT_TRUE(Pawn->GetHand()->IsPlaying());
	Pawn->OnStopInteract();
	EXPECT_FALSE(Pawn->GetHand()->IsPlaying());
}

TEST_F(DesktopCharacterTest, LinesActorLivesWithThePawn)
{
	// A weak pointer turns invalid when its actor is destroyed, so it can still be asked after the
	// pawn is gone.
	TWeakObjectPtr<AQuarelPreviewLinesActor> Lines = Pawn->GetLinesActor();
	ASSERT_TRUE(Lines.IsValid());
	Pawn->Destroy();
	EXPECT_FALSE(Lines.IsValid());
}
}

namespace
{
TEST_F(DesktopCharacterTest, WalksAlongTheViewHeading)
{
	Controller->SetControlRotation(FRotator(-30.0f, 90.0f, 0.0f));
	// One tick brings the camera to the new control rotation before the walk starts.
	World->Tick(1.0f / 60.0f);
	const FVector Start = Pawn->GetActorLocation();
	Walk(0.25f);
	const FVector Moved = Pawn->GetActorLocation() - Start;
	EXPECT_NEAR(Moved.X, 0.0f, 0.01f);
	// A quarter second at 400 is 100 along the view, and looking down by 30 degrees leaves cos 30
	// of it, about 86.6. The downward part is lost and not made up by walking faster.
	EXPECT_NEAR(Moved.Y, 100.0f * 0.8660254f, 2.0f) << "the horizontal part of the view direction";
	EXPECT_NEAR(Moved.Z, 0.0f, 0.01f);
}
}
