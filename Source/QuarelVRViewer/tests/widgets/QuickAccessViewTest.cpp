// How the quick-access menu follows the view: looking down steeply opens
// the ring and holds the menu, which re-aims only after a turn of about 90
// degrees; otherwise the ring closes and the menu turns after the heading.
#include "QuickAccessFixture.h"

namespace
{
FQuat View(float Pitch, float Yaw)
{
	return FRotator(Pitch, Yaw, 0.0f).Quaternion();
}

TEST_F(QuickAccessTest, RingOpensBelowAbout53DegreesOfPitch)
{
	struct FCase
	{
		float Pitch;
		bool bOpen;
	};
	for (const FCase& Case : {FCase{-53.0f, false}, FCase{-54.0f, true}, FCase{-53.0f, false}})
	{
		Menu->UpdateWithView(View(Case.Pitch, 0.0f), 1.0f / 60.0f);
		// The hide is animated: let it end.
		FWidgetInput::Tick(Ring, 1.0f);
		EXPECT_EQ(IsRingOpen(), Case.bOpen) << "pitch " << Case.Pitch;
	}
}

TEST_F(QuickAccessTest, HeldMenuReAimsOnlyWhenTurnedAboutNinetyDegrees)
{
	struct FCase
	{
		const char* Name;
		float MenuYaw;
		float Pitch;
		float ViewYaw;
		float DeltaSeconds;
		float ExpectedYaw;
	};
	const FCase Cases[] = {
		{"held, turned 180: right vectors anti-parallel", 0.0f, -60.0f, 180.0f, 0.2f, 0.0f},
		{"held, turned 90: on its heading in a 0.2 s frame", 0.0f, -60.0f, 90.0f, 0.2f, 90.0f},
		// Weight 0.2 of the 45-degree half-angle quaternion: 2 atan(0.2 sin 45 / (0.2 cos 45 + 0.8)).
		{"held, turned 90 in a short frame", 0.0f, -60.0f, 90.0f, 0.04f, 17.09f},
		{"held, a heading of exactly yaw 0 is no target", 90.0f, -60.0f, 0.0f, 0.2f, 90.0f},
		{"followed while looking ahead", 0.0f, 0.0f, 180.0f, 0.2f, 180.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Menu->GetGUITransformParent()->SetWorldRotation(FRotator(0.0f, Case.MenuYaw, 0.0f));
		Menu->UpdateWithView(View(Case.Pitch, Case.ViewYaw), Case.DeltaSeconds);
		const FRotator Menued = Menu->GetGUITransformParent()->GetComponentRotation();
		EXPECT_NEAR(FRotator::NormalizeAxis(Menued.Yaw - Case.ExpectedYaw), 0.0f, 0.5f) << Menued.Yaw;
		EXPECT_NEAR(Menued.Pitch, 0.0f, 1e-3f);
		// Let the menu forget its target before the next case.
		Menu->UpdateWithView(View(0.0f, Case.MenuYaw), 0.2f);
	}
}

TEST_F(QuickAccessTest, LongFramesOvershootTheHeading)
{
	// Weight 5 * 0.3 = 1.5: past the target, and the blend is not normalised.
	Menu->UpdateWithView(View(0.0f, 90.0f), 0.3f);
	EXPECT_GT(Menu->GetGUITransformParent()->GetComponentRotation().Yaw, 95.0f);

	const FQuat Current = FQuat::Identity;
	const FQuat Target = View(0.0f, 90.0f);
	const FQuat Overshoot = FQuat::FastLerp(Current, Target, 1.5f);
	EXPECT_FLOAT_EQ(Overshoot.Z, 1.5f * Target.Z);
	EXPECT_FLOAT_EQ(Overshoot.W, 1.5f * Target.W - 0.5f);
	// The opposite sign of the same rotation blends along the short way.
	const FQuat Negated(-Target.X, -Target.Y, -Target.Z, -Target.W);
	const FQuat Half = FQuat::FastLerp(Negated, Target, 0.5f);
	EXPECT_FLOAT_EQ(Half.Z, Target.Z);
	EXPECT_FLOAT_EQ(Half.W, Target.W);
}
}
