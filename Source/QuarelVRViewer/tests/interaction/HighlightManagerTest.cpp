/*
 * Tests the manager that lights the registered actions channel by channel and clears them at once
 * or after a delay. Creating an action on a node registers it, HighlightActions shows the passive
 * mode of those on one channel, and the state pairs a lit flag with the last channel. The lamp on
 * channel 1 and the door on channel 3 show which actions a call reached.
 */
#include "CaseNames.h"
#include "InteractionWorld.h"

namespace
{
class HighlightManager : public InteractionWorld
{
protected:
	AQuarelTransformNode* Lamp = Spawn();
	AQuarelTransformNode* Door = Spawn();
	UCountingAction* LampAction = GiveAction<UCountingAction>(Lamp, TriggerChannel::Channel1);
	UCountingAction* DoorAction = GiveAction<UCountingAction>(Door, TriggerChannel::Channel3);
};

TEST_F(HighlightManager, LightingAnotherChannelKeepsTheFirstLitUntilEverythingIsCleared)
{
	// Differs from the lamp's mode 4, so the two readings cannot be confused.
	DoorAction->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(1));
	Highlights()->HighlightActions(TriggerChannel::Channel1);
	Highlights()->HighlightActions(TriggerChannel::Channel3);
	EXPECT_EQ(HighlightOf(Lamp), 4);
	EXPECT_EQ(HighlightOf(Door), 1);
	EXPECT_TRUE(Highlights()->GetHighlightState().Key);

	Highlights()->UnHighlightAllActions();
	EXPECT_EQ(HighlightOf(Lamp), 0);
	EXPECT_EQ(HighlightOf(Door), 0);
	EXPECT_FALSE(Highlights()->GetHighlightState().Key);
	// Clearing resets only the flag; the last lit channel stays in the state.
	EXPECT_EQ(Highlights()->GetHighlightState().Value, TriggerChannel::Channel3);
}

struct FDelayCase
{
	const char* Name;
	// Seconds after the first request: a second request (< 0: none), and a
	// highlight of the channel (< 0: none).
	float SecondRequestAt;
	float HighlightAt;
	// Seconds after the first request at which the lamp is still lit, and
	// at which it is dark.
	float LitAt;
	float DarkAt;
};

void PrintTo(const FDelayCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class DelayedClear : public HighlightManager, public ::testing::WithParamInterface<FDelayCase>
{
};

TEST_P(DelayedClear, ClearsAfterTheLastRequestUnlessAHighlightCancelsIt)
{
	const FDelayCase& Case = GetParam();
	Highlights()->HighlightActions(TriggerChannel::Channel1);
	Highlights()->RequestUnHighlightAll(5.0f);
	float Now = 0.0f;
	// Turns times counted from the first request into steps from the current one, so the times of
	// a case must not run backwards.
	auto RunTo = [&](float Time) {
		Advance(Time - Now);
		Now = Time;
	};
	if (Case.SecondRequestAt >= 0.0f)
	{
		RunTo(Case.SecondRequestAt);
		Highlights()->RequestUnHighlightAll(5.0f);
	}
	if (Case.HighlightAt >= 0.0f)
	{
		RunTo(Case.HighlightAt);
		Highlights()->HighlightActions(TriggerChannel::Channel1);
	}
	RunTo(Case.LitAt);
	EXPECT_EQ(HighlightOf(Lamp), 4);
	RunTo(Case.DarkAt);
	// After a cancelled request this is just a later look: the lamp must still be lit.
	EXPECT_EQ(HighlightOf(Lamp), Case.HighlightAt >= 0.0f ? 4 : 0);
	EXPECT_EQ(Highlights()->GetHighlightState().Key, Case.HighlightAt >= 0.0f);
}

// A request at 1 with a delay of 5 is due at 6, so the lamp is lit at 5.9 and dark at 6.1; had the
// first request stayed, it would be dark from 5. A highlight at 2 drops the clearing due at 5, and
// 8 is well past it.
INSTANTIATE_TEST_SUITE_P(Cases, DelayedClear,
	::testing::Values(FDelayCase{"one request", -1.0f, -1.0f, 4.9f, 5.1f}, FDelayCase{"second request replaces the first", 1.0f, -1.0f, 5.9f, 6.1f},
		FDelayCase{"highlight cancels the request", -1.0f, 2.0f, 4.9f, 8.0f}),
	FQuarelNamedCase());

TEST_F(HighlightManager, RegistersOnceHoldsActionsWeaklyAndSkipsDestroyedOnes)
{
	// The fixture has already registered this action, so the count stays at two: the lamp's and
	// the door's.
	Highlights()->RegisterAction(LampAction);
	EXPECT_EQ(Highlights()->GetNumRegistered(), 2);
	// Gone without unregistering: the weak entry is passed over.
	DoorAction->MarkPendingKill();
	// Frees the marked action, so the manager's weak entry no longer leads to an object.
	CollectGarbage();
	Highlights()->HighlightActions(TriggerChannel::Channel3);
	EXPECT_EQ(HighlightOf(Door), 0);
	// Replacing a node's action unregisters the old one.
	GiveAction<UCountingAction>(Lamp, TriggerChannel::Channel1);
	Highlights()->HighlightActions(TriggerChannel::Channel1);
	EXPECT_EQ(HighlightOf(Lamp), 4);
}
}
