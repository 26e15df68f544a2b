#include "Components/CameraComponent.h"
#include "Components/StaticMeshComponent.h"
#include "QuarelVRMobileCharacter.h"
#include "StandInHeadMountedDisplay.h"
#include "ViewerLevelFixture.h"

namespace
{
class MobileVRCharacterTest : public ViewerLevelTest
{
protected:
	AQuarelVRMobileCharacter* Pawn = nullptr;
	TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Headset;

	void SetUp() override
	{
		OpenLevel();
		Headset = FStandInHeadMountedDisplay::Install(3, 2);
		Pawn = World()->SpawnActor<AQuarelVRMobileCharacter>();
	}
	// Adding 0.5 rounds to the nearest frame before the cast truncates: 0.2 s at 60 frames a
	// second gives 12.
	void Wait(float Seconds) { Tick(static_cast<int32>(Seconds * 60.0f + 0.5f)); }
};

TEST_F(MobileVRCharacterTest, TapsCountWithinTheirWindowAndADoubleTapTogglesStereo)
{
	struct Case
	{
		const char* Name;
		TArray<float> GapsBefore;
		bool bToggles;
	};
	const Case Cases[] = {{"double, 0.2 s apart", {0.0f, 0.2f}, true}, {"two singles, 0.4 s apart", {0.0f, 0.4f}, false},
		{"triple", {0.0f, 0.1f, 0.1f}, false}, {"triple and an ignored fourth", {0.0f, 0.1f, 0.1f, 0.1f}, false}};
	for (const Case& Each : Cases)
	{
		SCOPED_TRACE(Each.Name);
		// Stereo carries over from one case to the next, so each case compares with its own
		// starting state.
		const bool bStereoBefore = Headset->IsStereoEnabled();
		for (float Gap : Each.GapsBefore)
		{
			Wait(Gap);
			Pawn->InteractionStoped();
		}
		if (Each.GapsBefore.Num() == 4)
		{
			EXPECT_EQ(Pawn->GetTapCount(), 3) << "the fourth neither counts";
		}
		Wait(0.2f);
		EXPECT_EQ(Headset->IsStereoEnabled(), bStereoBefore) << "nothing before the window closes";
		Wait(0.2f);
		EXPECT_EQ(Headset->IsStereoEnabled() != bStereoBefore, Each.bToggles);
		EXPECT_EQ(Pawn->GetTapCount(), 0);
	}
}

TEST_F(MobileVRCharacterTest, LookingTurnsTheCameraOnlyWithinNearlyStraightUpAndDown)
{
	Pawn->Turn(30.0f);
	// The pitch input is inverted and clamped: -200 stops at 89 degrees up, and 400 from there
	// stops at -89.
	Pawn->LookUp(-200.0f);
	EXPECT_NEAR(Pawn->GetCamera()->GetComponentRotation().Yaw, 30.0f, 1e-3f);
	EXPECT_NEAR(Pawn->GetCamera()->GetComponentRotation().Pitch, 89.0f, 1e-3f);
	Pawn->LookUp(400.0f);
	EXPECT_NEAR(Pawn->GetCamera()->GetComponentRotation().Pitch, -89.0f, 1e-3f);
	EXPECT_TRUE(Pawn->GetActorRotation().IsNearlyZero());
	FVector Location;
	FRotator Rotation;
	Pawn->GetView(Location, Rotation);
	EXPECT_TRUE(Location.Equals(Pawn->GetActorLocation())) << "the root, not the eye";
	EXPECT_NEAR(Rotation.Pitch, -89.0f, 1e-3f);
}

TEST_F(MobileVRCharacterTest, PreviewShowsWithoutLinesAndTheDisplayGoesOffAtTheEnd)
{
	Pawn->ShowPreviewTexture(FVector::ZeroVector, nullptr);
	EXPECT_TRUE(Pawn->GetPreviewPlane()->IsVisible());
	Pawn->HidePreviewTexture();
	EXPECT_FALSE(Pawn->GetPreviewPlane()->IsVisible());
	// The test's shared pointer keeps the headset readable after the pawn is gone.
	Pawn->Destroy();
	EXPECT_FALSE(Headset->IsHMDEnabled());
}
}
