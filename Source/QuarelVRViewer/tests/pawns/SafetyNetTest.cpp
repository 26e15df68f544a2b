#include "GameFramework/CharacterMovementComponent.h"
#include "PawnWorld.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelVRFPSCharacter.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

namespace
{
// The walking pawns (desktop and mobile modes, seated VR) in a scene whose
// bounds lie around the start but that has no floor under it.
class SafetyNetTest : public PawnWorld
{
protected:
	void SetUp() override
	{
		PawnWorld::SetUp();
		SetSceneBounds(FBox(FVector(-200.0f, -200.0f, -20.0f), FVector(200.0f, 200.0f, 0.0f)));
	}

	// Held over nothing, the user looks down or up and moves on: the pawn
	// moves level only, at the height where it is held, for as long as it is
	// steered, so it neither passes the net nor climbs.
	void HeldAndSteeredKeepsItsHeight(float Pitch)
	{
		const FVector Start(0.0f, 0.0f, 95.0f);
		AQuarelDesktopCharacter* Pawn = SpawnPawn<AQuarelDesktopCharacter>(Start);
		ASSERT_TRUE(Pawn->IsHeldWithoutFloor());
		Controller->SetControlRotation(FRotator(Pitch, 0.0f, 0.0f));
		for (int32 Frame = 0; Frame < 4800; ++Frame)
		{
			Pawn->MoveCharacterForward(1.0f);
			World->Tick(1.0f / 60.0f);
			ASSERT_EQ(Pawn->GetActorLocation().Z, Start.Z) << "frame " << Frame;
		}
		EXPECT_GT(Pawn->GetActorLocation().X, 1000.0f) << "moved level";
		EXPECT_EQ(Pawn->GetSafetyReturns(), 0);
		EXPECT_TRUE(Pawn->IsHeldWithoutFloor());
		EXPECT_FALSE(Pawn->IsFlying());
	}

	template <typename PawnType>
	void HoldsOverNothingUntilMovedOverAFloor()
	{
		const FVector Start(0.0f, 0.0f, 95.0f);
		AQuarelDesktopCharacter* Pawn = SpawnPawn<PawnType>(Start);
		UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
		for (int32 Frame = 0; Frame < 1200; ++Frame) World->Tick(1.0f / 60.0f);
		EXPECT_TRUE(Pawn->IsHeldWithoutFloor());
		EXPECT_TRUE(Pawn->GetActorLocation().Equals(Start, 1e-3f)) << "held at the start, not falling";
		EXPECT_EQ(Pawn->GetSafetyReturns(), 0);
		EXPECT_GE(Pawn->GetActorLocation().Z, Pawn->GetMinimumZ());
		EXPECT_FALSE(Pawn->IsFlying()) << "being held is not the fly mode";
		// Walking again over nothing holds it again; flying is the user's.
		Pawn->SetFlyMode(false);
		EXPECT_TRUE(Pawn->IsHeldWithoutFloor());
		Pawn->SetFlyMode(true);
		EXPECT_FALSE(Pawn->IsHeldWithoutFloor());
		EXPECT_TRUE(Pawn->IsFlying());
		Pawn->SetFlyMode(false);
		const FVector Held = Pawn->GetActorLocation();
		Advance(1.0f);
		EXPECT_TRUE(Pawn->IsHeldWithoutFloor());
		EXPECT_TRUE(Pawn->GetActorLocation().Equals(Held, 1e-3f));
		EXPECT_EQ(Pawn->GetSafetyReturns(), 0);

		// A floor ahead: the user moves the pawn over it and it comes down on it.
		AddBox(FVector(800.0f, 0.0f, -10.0f), FVector(200.0f, 200.0f, 10.0f));
		for (int32 Frame = 0; Frame < 90 && Pawn->IsHeldWithoutFloor(); ++Frame)
		{
			Pawn->MoveCharacterForward(1.0f);
			World->Tick(1.0f / 60.0f);
		}
		EXPECT_FALSE(Pawn->IsHeldWithoutFloor());
		for (int32 Frame = 0; Frame < 120 && !Movement->IsMovingOnGround(); ++Frame) World->Tick(1.0f / 60.0f);
		EXPECT_TRUE(Movement->IsMovingOnGround());
		EXPECT_NEAR(Pawn->GetActorLocation().Z, 90.0f, 0.01f);
		Advance(0.1f);
		EXPECT_GT(Pawn->GetLastSafeLocation().X, 590.0f) << "the floor is the safe location now";
	}
};

TEST_F(SafetyNetTest, ADesktopOrMobilePawnOverNothingIsHeldUntilMovedOverAFloor)
{
	HoldsOverNothingUntilMovedOverAFloor<AQuarelDesktopCharacter>();
}

TEST_F(SafetyNetTest, ASeatedVRPawnOverNothingIsHeldUntilMovedOverAFloor)
{
	HoldsOverNothingUntilMovedOverAFloor<AQuarelVRFPSCharacter>();
}

TEST_F(SafetyNetTest, AHeldDesktopOrMobilePawnSteeredDownKeepsItsHeight)
{
	HeldAndSteeredKeepsItsHeight(-70.0f);
}

TEST_F(SafetyNetTest, AHeldDesktopOrMobilePawnSteeredUpKeepsItsHeight)
{
	HeldAndSteeredKeepsItsHeight(70.0f);
}

TEST_F(SafetyNetTest, BeforeAnyFloorTheStartIsTheSafeLocation)
{
	// Only a slope too steep to stand on below the start: the pawn slides
	// off it, passes the net, comes back to its start, counted, and slides again.
	AddBox(FVector(0.0f, 0.0f, -100.0f), FVector(300.0f, 200.0f, 10.0f), FRotator(60.0f, 0.0f, 0.0f));
	const FVector Start(0.0f, 0.0f, 95.0f);
	auto* Pawn = SpawnPawn<AQuarelDesktopCharacter>(Start);
	EXPECT_FALSE(Pawn->IsHeldWithoutFloor()) << "something is below";
	int32 Frames = 0;
	for (; Frames < 600 && Pawn->GetSafetyReturns() == 0; ++Frames) World->Tick(1.0f / 60.0f);
	EXPECT_EQ(Pawn->GetSafetyReturns(), 1);
	// Put back, then the same frame's first bit of fall.
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Start, 0.5f)) << Pawn->GetActorLocation().Z;
	for (int32 Frame = 0; Frame < 1200; ++Frame)
	{
		World->Tick(1.0f / 60.0f);
		ASSERT_GE(Pawn->GetActorLocation().Z, Pawn->GetMinimumZ() - 100.0f);
	}
	EXPECT_GT(Pawn->GetSafetyReturns(), 2);
}

TEST_F(SafetyNetTest, PawnsBelowAreNeitherAFloorNorInTheWayOfOne)
{
	// Two other pawns, one under the other, under the start; then a floor or nothing.
	for (const float Z : {-100.0f, -300.0f}) SpawnPawn<AQuarelDesktopCharacter>(FVector(0.0f, 0.0f, Z), false);
	const FVector Start(0.0f, 0.0f, 95.0f);
	EXPECT_TRUE(SpawnPawn<AQuarelDesktopCharacter>(Start, false)->IsHeldWithoutFloor()) << "only pawns below";
	AddBox(FVector(0.0f, 0.0f, -450.0f), FVector(300.0f, 300.0f, 10.0f));
	EXPECT_FALSE(SpawnPawn<AQuarelDesktopCharacter>(Start + FVector(0.0f, 0.0f, 200.0f), false)->IsHeldWithoutFloor()) << "the floor under the pawns";
}

// The basic level without a scene, opened in each walking mode as the
// launcher opens it: nothing below the pawn for 1,200 frames.
class FloorlessLevelTest : public ViewerLevelTest
{
};

TEST_F(FloorlessLevelTest, EveryWalkingModeHoldsThePawnWhereItStarted)
{
	for (const ENavigationMode Mode : {ENavigationMode::eDesktop, ENavigationMode::eMobile, ENavigationMode::eVRFPS})
	{
		SCOPED_TRACE(static_cast<int>(Mode));
		OpenLevel(FString(), Mode == ENavigationMode::eMobile ? TEXT("-Mobile") : TEXT("-Desktop"));
		// Opening a level takes the headset out: the seated mode is switched to in the level.
		TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Headset;
		if (Mode == ENavigationMode::eVRFPS)
		{
			Headset = FStandInHeadMountedDisplay::Install(1, 1);
			Controller()->SetNavigationType(Mode, Controller()->GetPawn()->GetActorLocation(), FQuat::Identity);
		}
		ASSERT_EQ(Controller()->GetViewerMode(), Mode);
		auto* Pawn = Cast<AQuarelDesktopCharacter>(Controller()->GetPawn());
		ASSERT_NE(Pawn, nullptr);
		const FVector Start = Pawn->GetActorLocation();
		Tick(1200);
		EXPECT_TRUE(Pawn->GetActorLocation().Equals(Start, 1e-3f));
		EXPECT_TRUE(Pawn->IsHeldWithoutFloor());
		EXPECT_EQ(Pawn->GetSafetyReturns(), 0);
		CloseLevel();
	}
}
}
