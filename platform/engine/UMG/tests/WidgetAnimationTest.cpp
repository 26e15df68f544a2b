/*
 * Plays one 0.43 s animation on a widget and checks, frame by frame, when its finished event
 * arrives and when it must stay away. The fixture binds the widget's counting function to that
 * event before each test, so a test has only to play the animation and tick the world. The outcome
 * is read from that shared counter, which the helpers do not reset, so a test that plays to the
 * end repeatedly has to zero it between plays.
 */
#include "Blueprint/UserWidget.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Counts the finished events it receives.
class UAnimatedWidget : public UUserWidget
{
	GENERATED_BODY(UAnimatedWidget, UUserWidget)

public:
	UFUNCTION()
	void Finished() { ++FinishedCount; }
	int32 FinishedCount = 0;
};
DEFINE_UCLASS(UAnimatedWidget)
DEFINE_UFUNCTION(UAnimatedWidget, Finished)

class WidgetAnimationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = NewObject<UWorld>(GetTransientPackage(), TEXT("AnimationWorld"));
		Widget = CreateWidget<UAnimatedWidget>(World, UAnimatedWidget::StaticClass());
		Animation = NewObject<UWidgetAnimation>(Widget, UWidgetAnimation::StaticClass(), TEXT("Fade"));
		Animation->Length = 0.43f;
		FWidgetAnimationDynamicEvent Event;
		Event.BindUFunction(Widget, TEXT("Finished"));
		Widget->BindToAnimationFinished(Animation, Event);
	}
	void TearDown() override
	{
		World->MarkPendingKill();
		CollectGarbage();
	}
	// Ticks in 0.1 s frames; the frame count at which the finished event came, or -1.
	int32 FramesUntilFinished(int32 MaxFrames)
	{
		// The counter is looked at after each tick, so a count left from an earlier play would
		// make this return 1 at once.
		for (int32 Frame = 1; Frame <= MaxFrames; ++Frame)
		{
			World->Tick(0.1f);
			if (Widget->FinishedCount > 0) return Frame;
		}
		return -1;
	}
	UWorld* World = nullptr;
	UAnimatedWidget* Widget = nullptr;
	UWidgetAnimation* Animation = nullptr;
};
}

TEST_F(WidgetAnimationTest, FinishedEventComesWhenThePlayedTimeIsOver)
{
	struct FCase
	{
		const char* Name;
		float Start;
		int32 Loops;
		EUMGSequencePlayMode::Type Mode;
		float Speed;
		// The time left is (0.43 x Loops - Start) / Speed, rounded up to whole 0.1 s frames: two
		// loops last 0.86 s and end in frame 9, double speed lasts 0.215 s and ends in frame 3. A
		// start past the end still takes one frame.
		int32 Frames;
	};
	// Due times fall well inside a frame (0.43 s: frame 5), so float rounding cannot move them.
	const FCase Cases[] = {
		{"whole", 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f, 5},
		{"reverse takes as long", 0.0f, 1, EUMGSequencePlayMode::Reverse, 1.0f, 5},
		{"from the middle", 0.2f, 1, EUMGSequencePlayMode::Forward, 1.0f, 3},
		{"two loops", 0.0f, 2, EUMGSequencePlayMode::Forward, 1.0f, 9},
		{"double speed", 0.0f, 1, EUMGSequencePlayMode::Forward, 2.0f, 3},
		{"start past the end", 2.0f, 1, EUMGSequencePlayMode::Forward, 1.0f, 1},
	};
	for (const FCase& Case : Cases)
	{
		Widget->FinishedCount = 0;
		Widget->PlayAnimation(Animation, Case.Start, Case.Loops, Case.Mode, Case.Speed);
		EXPECT_TRUE(Widget->IsAnimationPlaying(Animation)) << Case.Name;
		EXPECT_EQ(FramesUntilFinished(20), Case.Frames) << Case.Name;
		// The whole play raises one event, not one for each loop.
		EXPECT_EQ(Widget->FinishedCount, 1) << Case.Name;
		EXPECT_FALSE(Widget->IsAnimationPlaying(Animation)) << Case.Name;
	}
}

TEST_F(WidgetAnimationTest, EndlessStoppedOrUnboundAnimationsRaiseNothing)
{
	Widget->PlayAnimation(Animation, 0.0f, 0);
	EXPECT_EQ(FramesUntilFinished(20), -1) << "0 loops plays for ever";
	EXPECT_TRUE(Widget->IsAnimationPlaying(Animation));
	Widget->StopAnimation(Animation);
	Widget->PlayAnimation(Animation, 0.0f, 1, EUMGSequencePlayMode::Forward, 0.0f);
	EXPECT_EQ(FramesUntilFinished(20), -1) << "speed 0";
	Widget->PlayAnimation(Animation);
	// One frame is well short of 0.43 s, so the stop comes before the event is due.
	World->Tick(0.1f);
	Widget->StopAnimation(Animation);
	EXPECT_EQ(FramesUntilFinished(20), -1) << "stopped";
	Widget->AddToViewport();
	Widget->PlayAnimation(Animation);
	Widget->RemoveFromParent();
	EXPECT_EQ(FramesUntilFinished(20), -1) << "destructed";
	FWidgetAnimationDynamicEvent Event;
	Event.BindUFunction(Widget, TEXT("Finished"));
	Widget->BindToAnimationFinished(Animation, Event);
	// SetUp has bound this function already. Had the bind above added a second entry, this one
	// unbind would leave an entry behind and the event would still be counted.
	Widget->UnbindFromAnimationFinished(Animation, Event);
	Widget->PlayAnimation(Animation);
	EXPECT_EQ(FramesUntilFinished(20), -1) << "a second binding of the same function binds once, and unbinding removes it";
}

TEST_F(WidgetAnimationTest, RestartingPushesTheEndBack)
{
	Widget->PlayAnimation(Animation);
	World->Tick(0.3f);
	Widget->PlayAnimation(Animation);
	// Without the restart only 0.13 s would be left and the event would come in frame 2.
	EXPECT_EQ(FramesUntilFinished(20), 5);
	EXPECT_EQ(Widget->FinishedCount, 1);
}
