#include "Components/CameraComponent.h"
#include "PointerPawnFixture.h"
#include "Quarel360Character.h"
#include "StandInHeadMountedDisplay.h"

namespace
{
using LookAroundPawnTest = PointerPawnTest<AQuarel360Character>;

TEST_F(LookAroundPawnTest, FieldOfViewStaysWithinItsRangeAndExcessIsDropped)
{
	struct Case
	{
		float Wheel;
		float FieldOfView;
	};
	// At 10 degrees a notch, 100 notches ask for far more than the range from 25 to 90 holds. The
	// excess must be gone, or the opposite wheel turn would have to work it off first.
	for (const Case& Each : {Case{100.0f, 25.0f}, Case{-100.0f, 90.0f}})
	{
		SCOPED_TRACE(Each.Wheel);
		Pawn->OnMouseWheel(Each.Wheel);
		for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
		EXPECT_FLOAT_EQ(Pawn->GetCamera()->FieldOfView, Each.FieldOfView);
		EXPECT_NEAR(Pawn->GetPendingZoom(), 0.0f, 1e-3f);
	}
	Pawn->OnMouseWheel(1.0f);
	for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
	EXPECT_NEAR(Pawn->GetCamera()->FieldOfView, 80.0f, 1e-3f) << "one step narrows by 10 from the limit";
}

TEST_F(LookAroundPawnTest, DraggingRightTurnsTheViewLeft)
{
	DragBy(FVector2D(100.0f, 0.0f));
	EndDrag();
	for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
	// Ten pixels of drag turn the view by one degree, against the direction of the drag.
	EXPECT_NEAR(Pawn->GetCamera()->GetComponentRotation().Yaw, -10.0f, 1e-3f);
	EXPECT_TRUE(Pawn->GetActorLocation().IsZero()) << "the pawn never moves";
}

class WithHeadset : public LookAroundPawnTest
{
protected:
	TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Headset;
	// Installed before the pawn is spawned, so that it is there when the pawn starts.
	void BeforeSpawn() override { Headset = FStandInHeadMountedDisplay::Install(3, 2); }
};

TEST_F(WithHeadset, DoubleClickTogglesStereoAndBackToAFlatViewAlongX)
{
	EXPECT_FALSE(Headset->IsHMDEnabled()) << "starts flat";
	DragBy(FVector2D(50.0f, 30.0f));
	EndDrag();
	for (int32 Settle = 0; Settle < 60; ++Settle) Frame();

	Clicks(0, 2);
	EXPECT_TRUE(Headset->IsHMDEnabled());
	EXPECT_TRUE(Headset->IsStereoEnabled());
	EXPECT_TRUE(Pawn->GetCamera()->bLockToHmd);
	EXPECT_FLOAT_EQ(Pawn->GetCamera()->FieldOfView, 45.0f);
	Pawn->OnMouseWheel(1.0f);
	for (int32 Settle = 0; Settle < 30; ++Settle) Frame();
	EXPECT_FLOAT_EQ(Pawn->GetCamera()->FieldOfView, 45.0f) << "no pointer navigation while the display is on";
	// The notch is kept as 10 pending degrees and narrows the view once the display is off again.
	EXPECT_FLOAT_EQ(Pawn->GetPendingZoom(), 10.0f);

	Clicks(1, 2);
	EXPECT_TRUE(Headset->IsHMDEnabled()) << "the second finger does nothing";
	Clicks(0, 1);
	EXPECT_TRUE(Headset->IsHMDEnabled()) << "a single click does nothing";
	Clicks(0, 2);
	EXPECT_FALSE(Headset->IsHMDEnabled());
	EXPECT_FALSE(Headset->IsStereoEnabled());
	EXPECT_FALSE(Pawn->GetCamera()->bLockToHmd);
	EXPECT_TRUE(Pawn->GetCamera()->GetComponentRotation().Equals(FRotator::ZeroRotator, 1e-4f));
	EXPECT_LT(Pawn->GetCamera()->FieldOfView, 90.0f) << "the kept wheel step applies in the flat view";
}
}
