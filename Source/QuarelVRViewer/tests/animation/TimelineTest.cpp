/*
 * Checks how a keyframe timeline keeps its keys, advances while playing and writes sampled values
 * into scene objects. The play tests run a table of cases: each plays with a given range and
 * speed, ticks through a list of time steps, then compares position, state, finish broadcasts and
 * the X written. The other tests add their own keys and sample them by seeking, by asking for a
 * matrix at a frame, or by applying the last frame. Tracks find their object by name.
 */
#include "AnimationWorld.h"

#include <limits>
#include <vector>

namespace
{
// Counts the timeline's finish broadcasts.
class UFinishListener : public UObject
{
	GENERATED_BODY(UFinishListener, UObject)

public:
	void OnFinished() { ++Count; }
	int32 Count = 0;
};
DEFINE_UCLASS(UFinishListener)

struct FPlayCase
{
	const char* Name;
	bool bKeys;
	bool bLoop;
	bool bFullRange;
	int32 Start;
	int32 End;
	// The sign gives the direction. One second at speed 1 covers 30 frames, so 0.05 s moves 1.5.
	// Zero finishes the play at once, while NaN neither moves nor finishes it.
	float Speed;
	std::vector<float> Ticks;
	// Stop() after this many ticks; -1 for never.
	int32 StopAfter;
	int32 Frame;
	double Fraction;
	bool bFinished;
	bool bPlaying;
	// A play that runs out broadcasts once even if more ticks follow; Stop() sets finished without
	// a broadcast.
	int32 Broadcasts;
	// The X position written into the transform (keys move X with the frame).
	float WrittenX;
};

// Frame expected of a play without keys: the position sits at the int32 maximum, and ticks must
// not add to it.
constexpr int32 NoKeysStart = std::numeric_limits<int32>::max();

// Loops come back by whole range lengths. Forward in [10, 50), 10 + 135 = 145 loses 3 * 40 and
// gives 25; backward in [20, 80), 80 - 150 = -70 gains 2 * 60 and gives 50. Landing on End gives
// Start, landing on Start stays. A forward play that finishes writes the timeline's last keys (X
// 100) even when its range ends earlier, and its frame may lie past End: one second over 0 to 20
// leaves 30. A backward play is held at its start and writes that pose.
const FPlayCase PlayCases[] = {
	{"TicksOfAFrameAndAHalf", true, false, false, 0, 100, 1.0f, {0.05f}, -1, 1, 0.5, false, true, 0, 1.5f},
	{"SecondTickCarriesTheFraction", true, false, false, 0, 100, 1.0f, {0.05f, 0.05f}, -1, 3, 0.0, false, true, 0, 3.0f},
	{"LoopForwardWrapsAboveTheStart", true, true, false, 10, 50, 1.0f, {1.0f, 0.4f}, -1, 12, 0.0, false, true, 0, 12.0f},
	{"LoopForwardNeverShowsTheEnd", true, true, false, 10, 50, 1.0f, {1.0f, 1.0f / 3.0f}, -1, 10, 0.0, false, true, 0, 10.0f},
	{"LoopBackwardWrapsBelowZero", true, true, false, 0, 50, -0.375f, {0.25f}, -1, 47, 0.1875, false, true, 0, 47.1875f},
	{"SpeedZeroEndsAtOnceWithLastKeys", true, false, false, 10, 50, 0.0f, {0.05f}, -1, 10, 0.0, true, false, 1, 100.0f},
	{"ReachingTheEndAppliesLastKeysOnce", true, false, false, 0, 20, 1.0f, {1.0f, 1.0f}, -1, 30, 0.0, true, false, 1, 100.0f},
	{"StopKeepsThePositionAndBroadcastsNothing", true, false, false, 0, 100, 1.0f, {0.5f, 0.5f}, 1, 15, 0.0, true, false, 0, 15.0f},
	{"FullRangeIgnoresTheGivenFrames", true, false, true, 70, 80, 1.0f, {0.5f}, -1, 15, 0.0, false, true, 0, 15.0f},
	{"NotANumberSpeedDoesNotMove", true, false, false, 0, 100, std::numeric_limits<float>::quiet_NaN(), {0.05f}, -1, 0, 0.0, false, true, 0, 0.0f},
	{"NoKeysNoAdvance", false, false, true, 5, 9, 1.0f, {0.5f, 0.5f}, -1, NoKeysStart, 0.0, false, true, 0, 0.0f},
	// Backwards a play starts on the end of its range and stops on the pose of its start.
	{"ReverseStartsOnTheEndOfTheWholeTimeline", true, false, true, 0, 0, -1.0f, {0.05f}, -1, 98, 0.5, false, true, 0, 98.5f},
	{"ReverseOverTheWholeTimelineStopsOnTheFirstKeys", true, false, true, 0, 0, -1.0f, {2.0f, 2.0f}, -1, 0, 0.0, true, false, 1, 0.0f},
	{"ReverseOverAPartialRangeRunsFromItsEnd", true, false, false, 20, 80, -1.0f, {1.0f}, -1, 50, 0.0, false, true, 0, 50.0f},
	{"ReverseOverAPartialRangeStopsOnItsStart", true, false, false, 20, 80, -1.0f, {1.0f, 1.0f, 0.5f}, -1, 20, 0.0, true, false, 1, 20.0f},
	{"ForwardOverAPartialRangeEndsOnTheLastKeys", true, false, false, 20, 80, 1.0f, {1.0f, 1.0f}, -1, 80, 0.0, true, false, 1, 100.0f},
	{"LoopBackwardFromTheEndWrapsBelowZero", true, true, false, 0, 50, -1.0f, {1.0f, 1.0f}, -1, 40, 0.0, false, true, 0, 40.0f},
	// Looping keeps to [Start, End) whichever way and however fast it runs.
	{"LoopBackwardWrapsBelowAPartialRangeToJustBelowItsEnd", true, true, false, 20, 80, -1.0f, {1.0f, 1.0f, 0.125f}, -1, 76, 0.25, false, true, 0,
		76.25f},
	{"LoopBackwardReachesItsStart", true, true, false, 20, 80, -1.0f, {1.0f, 1.0f}, -1, 20, 0.0, false, true, 0, 20.0f},
	{"LoopBackwardManyRangesInOneTick", true, true, false, 20, 80, -10.0f, {0.5f}, -1, 50, 0.0, false, true, 0, 50.0f},
	{"LoopBackwardWithAFractionStaysAboveTheStart", true, true, false, 20, 80, -1.0f, {1.0f, 1.0f, 0.05f}, -1, 78, 0.5, false, true, 0, 78.5f},
	{"LoopForwardManyFramesPastTheEndInOneTick", true, true, false, 40, 50, 1.0f, {1.0f, 0.1f}, -1, 43, 0.0, false, true, 0, 43.0f},
	{"LoopForwardManyRangesInOneTick", true, true, false, 10, 50, 4.5f, {1.0f}, -1, 25, 0.0, false, true, 0, 25.0f},
	// A range of one frame: played once it finishes, looped it holds that frame.
	{"OneFrameRangeAtZeroFinishes", true, false, false, 0, 0, 1.0f, {0.05f}, -1, 1, 0.5, true, false, 1, 100.0f},
	{"OneFrameRangeBackwardFinishesOnIt", true, false, false, 30, 30, -1.0f, {0.05f}, -1, 30, 0.0, true, false, 1, 30.0f},
	{"OneFrameLoopHoldsItsFrame", true, true, false, 30, 30, -1.0f, {0.05f, 1.0f}, -1, 30, 0.0, false, true, 0, 30.0f},
	{"OneFrameLoopAtZeroHoldsItsFrame", true, true, false, 0, 0, 2.0f, {0.05f, 1.0f}, -1, 0, 0.0, false, true, 0, 0.0f},
};
}

// The keys and the timeline come from the fixture, which googletest builds anew for each case, so
// no position carries over.
class TimelinePlayTest : public AnimationWorld, public ::testing::WithParamInterface<FPlayCase>
{
};

TEST_P(TimelinePlayTest, AdvancesWrapsAndFinishesAsPlayed)
{
	const FPlayCase& Case = GetParam();
	TSharedPtr<FQuarelTransform> Transform = AddTransform(TEXT("t"));
	if (Case.bKeys)
	{
		// Two keys make a straight ramp: frame 98.5 writes 98.5, so an X of 100 at any other frame
		// shows that the last keys were applied.
		Timeline->AddKeyFrame(TEXT("t"), 0, Translation(0.0f), FVector::ZeroVector);
		Timeline->AddKeyFrame(TEXT("t"), 100, Translation(100.0f), FVector::ZeroVector);
	}
	UFinishListener* Listener = NewObject<UFinishListener>(GetTransientPackage());
	Timeline->onAnimationFinished.AddDynamic(Listener, &UFinishListener::OnFinished);

	Timeline->Play(Case.bLoop, Case.bFullRange, Case.Start, Case.End, Case.Speed);
	for (int32 Index = 0; Index < static_cast<int32>(Case.Ticks.size()); ++Index)
	{
		// Stops ahead of the tick with this index, so 1 lets one tick move the play and the second
		// must leave it at 15; -1 matches no index.
		if (Index == Case.StopAfter) Timeline->Stop();
		Timeline->Tick(Case.Ticks[Index]);
	}

	EXPECT_EQ(Timeline->currentFrame, Case.Frame);
	EXPECT_NEAR(Timeline->frameFraction, Case.Fraction, 1.0e-6);
	EXPECT_EQ(Timeline->finished, Case.bFinished);
	EXPECT_EQ(Timeline->IsPlaying(), Case.bPlaying);
	EXPECT_EQ(Listener->Count, Case.Broadcasts);
	EXPECT_NEAR(Transform->ToMatrix().M[3][0], Case.WrittenX, 1.0e-3f);
	if (Case.StopAfter >= 0)
	{
		EXPECT_EQ(Timeline->speed, 1.0f);
	}
}

// The case name becomes part of the test name, so googletest needs it unique in the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TimelinePlayTest, ::testing::ValuesIn(PlayCases),
	[](const ::testing::TestParamInfo<FPlayCase>& Info) { return std::string(Info.param.Name); });

TEST_F(AnimationWorld, KeysStaySortedAndAKeyAtTheSameFrameReplacesTheEarlier)
{
	Timeline->AddKeyFrame(TEXT("t"), 20, Translation(2.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("t"), -5, Translation(-1.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("t"), 10, Translation(1.0f), FVector::ZeroVector);
	// Frame 10 a second time: the count stays at three keys and X 7 takes the place of 1.
	Timeline->AddKeyFrame(TEXT("t"), 10, Translation(7.0f), FVector::ZeroVector);
	const TArray<FQuarelTransformKey>& Keys = Timeline->transformKeys.FindChecked(TEXT("t"));
	ASSERT_EQ(Keys.Num(), 3);
	EXPECT_EQ(Keys[0].Frame, -5);
	EXPECT_EQ(Keys[1].Frame, 10);
	EXPECT_EQ(Keys[1].Matrix.M[3][0], 7.0f);
	EXPECT_EQ(Keys[2].Frame, 20);
	EXPECT_EQ(Timeline->firstFrame, -5);
	EXPECT_EQ(Timeline->lastFrame, 20);
}

TEST_F(AnimationWorld, SeekHoldsTheEndKeysAndBlendsBetween)
{
	TSharedPtr<FQuarelTransform> Transform = AddTransform(TEXT("t"));
	Timeline->AddKeyFrame(TEXT("t"), 10, Translation(10.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("t"), 20, Translation(20.0f), FVector::ZeroVector);
	// A track for an object the scene does not know is skipped.
	Timeline->AddKeyFrame(TEXT("not-in-scene"), 10, Translation(1.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("not-in-scene"), 10, true);
	// Outside the keys the nearest one holds; frame 15 is halfway from 10 to 20 and gives X 15.
	const struct
	{
		float Frame;
		float X;
	} Cases[] = {{5.0f, 10.0f}, {10.0f, 10.0f}, {15.0f, 15.0f}, {20.0f, 20.0f}, {25.0f, 20.0f}};
	for (const auto& Case : Cases)
	{
		Timeline->seek(Case.Frame);
		EXPECT_NEAR(Transform->ToMatrix().M[3][0], Case.X, 1.0e-4f) << "at " << Case.Frame;
	}
}

TEST_F(AnimationWorld, SeekTakesThePreviousVisibilityKeyOnAKeyFrame)
{
	AQuarelTransformNode* Node = AddNode(TEXT("node"));
	// A key of true hides the node, and the upper-case name still finds "node".
	Timeline->AddKeyFrame(TEXT("NODE"), 0, true);
	Timeline->AddKeyFrame(TEXT("NODE"), 10, false);
	// Frame 10 still uses the key at 0, so the node shows only past it, at 10.5. At or before the
	// first key there is no earlier one, and the first applies.
	const struct
	{
		float Frame;
		bool bVisible;
	} Cases[] = {{-1.0f, false}, {0.0f, false}, {5.0f, false}, {10.0f, false}, {10.5f, true}, {99.0f, true}};
	for (const auto& Case : Cases)
	{
		Timeline->seek(Case.Frame);
		EXPECT_EQ(Node->IsVisible(), Case.bVisible) << "at " << Case.Frame;
	}
}

TEST_F(AnimationWorld, MatrixAtAFrameWrapsIntoTheKeyRangeAndWritesNothing)
{
	TSharedPtr<FQuarelTransform> Transform = AddTransform(TEXT("t"));
	Timeline->AddKeyFrame(TEXT("t"), 10, Translation(10.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("t"), 50, Translation(50.0f), FVector::ZeroVector);

	FMatrix Out = Translation(-9.0f);
	EXPECT_FALSE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("unknown"), 20, Out));
	EXPECT_EQ(Out.M[3][0], -9.0f);

	// 75 modulo the last key frame, 50, is 25, which lies between the keys and gives X 25.
	ASSERT_TRUE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("t"), 75, Out));
	EXPECT_NEAR(Out.M[3][0], 25.0f, 1.0e-4f);
	// 5 wraps to 5, below the first key frame, and becomes 15.
	ASSERT_TRUE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("t"), 5, Out));
	EXPECT_NEAR(Out.M[3][0], 15.0f, 1.0e-4f);
	// The current play fraction is added.
	Timeline->frameFraction = 0.5;
	ASSERT_TRUE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("t"), 75, Out));
	EXPECT_NEAR(Out.M[3][0], 25.5f, 1.0e-4f);
	EXPECT_EQ(Transform->ToMatrix().M[3][0], 0.0f);
}

TEST_F(AnimationWorld, MatrixAtAFrameWrapsKeysNear2To31WithoutOverflow)
{
	// 5 wraps below the first key frame; adding that frame passes 2^31 - 1 in 32 bits.
	Timeline->AddKeyFrame(TEXT("t"), 2147483000, Translation(0.0f), FVector::ZeroVector);
	// X rises by 640 over 640 frames, so it equals the distance from the first key: 5 becomes
	// frame 2147483005 and gives 5.
	Timeline->AddKeyFrame(TEXT("t"), 2147483640, Translation(640.0f), FVector::ZeroVector);
	FMatrix Out;
	ASSERT_TRUE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("t"), 5, Out));
	EXPECT_NEAR(Out.M[3][0], 5.0f, 1.0e-3f);
	// Written as a subtraction because 2147483648 does not fit a 32-bit int. The remainder by the
	// last key frame is -8; adding the first key frame gives 2147482992, still 8 frames before the
	// first key, so that key holds.
	ASSERT_TRUE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("t"), -2147483647 - 1, Out));
	EXPECT_NEAR(Out.M[3][0], 0.0f, 1.0e-3f) << "far below the range: the first key";
}

TEST_F(AnimationWorld, MatrixAtAFrameWithoutAPositiveRangeUsesTheFrameAsGiven)
{
	// Keys at or below 0 leave lastFrame at 0: there is nothing to wrap by.
	Timeline->AddKeyFrame(TEXT("t"), -10, Translation(-10.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("t"), 0, Translation(0.0f), FVector::ZeroVector);
	ASSERT_EQ(Timeline->lastFrame, 0);
	FMatrix Out;
	// Frame -3 lies seven tenths of the way from -10 to 0, so X is -3.
	ASSERT_TRUE(Timeline->GetMatrixValueForTransformAtFrame(TEXT("t"), -3, Out));
	EXPECT_NEAR(Out.M[3][0], -3.0f, 1.0e-4f);
}

TEST_F(AnimationWorld, LastFrameGivesEveryTrackItsLastKey)
{
	TSharedPtr<FQuarelTransform> Transform = AddTransform(TEXT("t"));
	AQuarelTransformNode* Node = AddNode(TEXT("node"));
	// Template puts the light into the scene; the keys carry components of their own, with
	// intensities 2 and 8.
	UPointLightComponent* Template = MakeLight<UPointLightComponent>();
	TSharedPtr<FQuarelLight> Light = AddLight(TEXT("light"), Template);
	UPointLightComponent* Dim = MakeLight<UPointLightComponent>();
	Dim->Intensity = 2.0f;
	UPointLightComponent* Bright = MakeLight<UPointLightComponent>();
	Bright->Intensity = 8.0f;
	Timeline->AddKeyFrame(TEXT("t"), 0, Translation(1.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("t"), 40, Translation(4.0f), FVector::ZeroVector);
	Timeline->AddKeyFrame(TEXT("node"), 0, false);
	Timeline->AddKeyFrame(TEXT("node"), 40, true);
	Timeline->AddKeyFrame(TEXT("light"), 0, Dim);
	Timeline->AddKeyFrame(TEXT("light"), 40, Bright);

	Timeline->ApplyLastFrame();
	EXPECT_NEAR(Transform->ToMatrix().M[3][0], 4.0f, 1.0e-4f);
	EXPECT_FALSE(Node->IsVisible());
	EXPECT_FLOAT_EQ(NodeLight(Light)->Intensity, 8.0f);
}
