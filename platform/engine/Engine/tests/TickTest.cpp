/*
 * Pins down the order in which a world frame runs actor ticks, component ticks and timers, and
 * what happens when any of them are disabled, added, moved or destroyed. Test actors and
 * components write their names to one shared log, and the tests compare it with the expected
 * sequence after driving the world by hand with World->Tick. The timer tests reuse the same
 * fixture and count calls instead, reading times from the world's clock. Time passes only through
 * those ticks, so the results do not depend on real time.
 */
#include "Components/ActorComponent.h"
#include "World/TimerManager.h"
#include "WorldFixture.h"

namespace
{
// The log is static and outlives a single test, which is why SetUp clears it.
TArray<FString>& TickLog()
{
	static TArray<FString> Entries;
	return Entries;
}

// Logs each tick as owner and component name, and keeps the delta times so that tests can check
// how much time a tick was told had passed.
class UTickTestComponent : public UActorComponent
{
	GENERATED_BODY(UTickTestComponent, UActorComponent)

public:
	UTickTestComponent() { PrimaryComponentTick.bCanEverTick = true; }
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override
	{
		Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
		TickLog().Add(GetOwner()->GetName() + TEXT(".") + GetName());
		Deltas.Add(DeltaTime);
	}
	TArray<float> Deltas;
};
DEFINE_UCLASS(UTickTestComponent)

class ATickTestActor : public AActor
{
	GENERATED_BODY(ATickTestActor, AActor)

public:
	ATickTestActor()
	{
		PrimaryActorTick.bCanEverTick = true;
		First = CreateDefaultSubobject<UTickTestComponent>(TEXT("First"));
		Second = CreateDefaultSubobject<UTickTestComponent>(TEXT("Second"));
	}
	// The name is logged before OnTick runs, so a callback already finds its own actor's entry in
	// the log.
	void Tick(float DeltaSeconds) override
	{
		TickLog().Add(GetName());
		if (OnTick) OnTick();
		(void)DeltaSeconds;
	}
	void OnTimer() { TickLog().Add(GetName() + TEXT(".Timer")); }

	UTickTestComponent* First = nullptr;
	UTickTestComponent* Second = nullptr;
	std::function<void()> OnTick;
};
DEFINE_UCLASS(ATickTestActor)

class TickTest : public WorldTest
{
protected:
	void SetUp() override
	{
		// The base SetUp comes first because BeginPlay below needs its world; actors are then
		// spawned into a world already in play.
		WorldTest::SetUp();
		TickLog().Reset();
		BeginPlay();
	}
	ATickTestActor* Make(const TCHAR* Name) { return Spawn<ATickTestActor>(FVector::ZeroVector, Name); }
};

TEST_F(TickTest, OneFrameRunsActorsWithTheirComponentsInSpawnOrderThenTimers)
{
	ATickTestActor* A = Make(TEXT("A"));
	ATickTestActor* B = Make(TEXT("B"));
	B->PrimaryActorTick.TickGroup = TG_PostPhysics;
	A->Second->PrimaryComponentTick.TickGroup = TG_PostUpdateWork;
	FTimerHandle Handle;
	World->GetTimerManager().SetTimer(Handle, A, &ATickTestActor::OnTimer, 0.05f);

	World->Tick(0.1f);
	// Moving B to a later group does not take its components along, so they tick before it. The
	// timer, due at 0.05, fires in the 0.1 frame after the post-physics group and before A.Second
	// in the last group.
	const TArray<FString> Expected = {TEXT("A"), TEXT("A.First"), TEXT("B.First"), TEXT("B.Second"), TEXT("B"), TEXT("A.Timer"), TEXT("A.Second")};
	EXPECT_EQ(TickLog(), Expected);
}

TEST_F(TickTest, DisabledTicksAndIntervalsSkipFramesAndPassTheTimeSinceTheLastTick)
{
	ATickTestActor* A = Make(TEXT("A"));
	A->SetActorTickEnabled(false);
	A->First->PrimaryComponentTick.TickInterval = 0.25f;
	A->Second->SetComponentTickEnabled(false);
	// First ticks in frame 1. At 0.2 and 0.3 too little of the 0.25 interval has passed, so it
	// ticks again at 0.4 with a delta of 0.3, and 0.5 is too early once more.
	for (int32 Frame = 0; Frame < 5; ++Frame) World->Tick(0.1f);
	EXPECT_EQ(TickLog(), TArray<FString>({TEXT("A.First"), TEXT("A.First")}));
	// The interval set after registration counts from the first tick on.
	ASSERT_EQ(A->First->Deltas.Num(), 2);
	EXPECT_NEAR(A->First->Deltas[0], 0.1f, 1e-5f);
	EXPECT_NEAR(A->First->Deltas[1], 0.3f, 1e-5f);
}

TEST_F(TickTest, ActorsSpawnedOrComponentsRegisteredDuringAFrameTickFromTheNextOne)
{
	ATickTestActor* A = Make(TEXT("A"));
	A->OnTick = [this, A]() {
		if (TickLog().Num() > 1) return;
		Make(TEXT("Late"));
		UTickTestComponent* Added = NewObject<UTickTestComponent>(A, TEXT("Added"));
		Added->RegisterComponent();
	};
	World->Tick(0.1f);
	EXPECT_EQ(TickLog(), TArray<FString>({TEXT("A"), TEXT("A.First"), TEXT("A.Second")}));
	TickLog().Reset();
	World->Tick(0.1f);
	// Added was registered after Late was spawned but still ticks before it, because components
	// run with their actor.
	EXPECT_EQ(TickLog(),
		TArray<FString>({TEXT("A"), TEXT("A.First"), TEXT("A.Second"), TEXT("A.Added"), TEXT("Late"), TEXT("Late.First"), TEXT("Late.Second")}));
}

// An actor's tick can switch its components' ticks for the same frame: the
// components of a group are looked at after their actor has ticked.
TEST_F(TickTest, ComponentTicksSwitchedInTheActorsTickTakeEffectThatFrame)
{
	ATickTestActor* A = Make(TEXT("A"));
	A->First->SetComponentTickEnabled(false);
	A->Second->SetComponentTickEnabled(false);
	A->OnTick = [A]() {
		// Switches First on in the first frame and off again in the second, so it ticks in the
		// first only.
		A->First->SetComponentTickEnabled(!A->First->IsComponentTickEnabled());
		A->Second->SetComponentTickEnabled(false);
	};
	World->Tick(0.1f);
	EXPECT_EQ(TickLog(), TArray<FString>({TEXT("A"), TEXT("A.First")}));
	TickLog().Reset();
	World->Tick(0.1f);
	EXPECT_EQ(TickLog(), TArray<FString>({TEXT("A")}));
}

// The frame visits only the registered tick functions; a component that
// leaves and rejoins the world, or moves to another actor, still ticks
// where its actor's components put it.
TEST_F(TickTest, ReRegisteredAndMovedComponentsTickInTheirActorsOrder)
{
	ATickTestActor* A = Make(TEXT("A"));
	ATickTestActor* B = Make(TEXT("B"));
	UTickTestComponent* Extra = NewObject<UTickTestComponent>(A, TEXT("Extra"));
	Extra->RegisterComponent();
	A->First->UnregisterComponent();
	A->First->RegisterComponent();
	// Renaming with a new outer moves the component to B, and it stays registered while doing so.
	ASSERT_TRUE(Extra->Rename(TEXT("Moved"), B));
	ASSERT_TRUE(Extra->IsRegistered());
	World->Tick(0.1f);
	// A.First keeps its place before A.Second although it was registered last, and the moved
	// component follows B's own two.
	EXPECT_EQ(
		TickLog(), TArray<FString>({TEXT("A"), TEXT("A.First"), TEXT("A.Second"), TEXT("B"), TEXT("B.First"), TEXT("B.Second"), TEXT("B.Moved")}));
	TickLog().Reset();
	B->Second->UnregisterComponent();
	A->Destroy();
	World->Tick(0.1f);
	EXPECT_EQ(TickLog(), TArray<FString>({TEXT("B"), TEXT("B.First"), TEXT("B.Moved")}));
}

TEST_F(TickTest, DestroyedActorsStopTickingAtOnce)
{
	ATickTestActor* A = Make(TEXT("A"));
	ATickTestActor* B = Make(TEXT("B"));
	// A was spawned first and ticks first, so B is gone before its turn and neither it nor its
	// components appear in that frame.
	A->OnTick = [B]() { B->Destroy(); };
	World->Tick(0.1f);
	EXPECT_EQ(TickLog(), TArray<FString>({TEXT("A"), TEXT("A.First"), TEXT("A.Second")}));
}

// Timers on the world's clock.
class TimerTest : public TickTest
{
protected:
	FTimerManager& Timers() { return World->GetTimerManager(); }
	// Ticks the world in steps of Step seconds until Seconds have passed; the world times at which Fired grew.
	TArray<float> Run(float Seconds, float Step, const int32& Fired)
	{
		TArray<float> Times;
		int32 Seen = Fired;
		// The half step makes up for rounding in the summed Time, so the last step is neither lost
		// nor doubled. With steps of 0.5 over 0.65 seconds there is one Tick, since 0.5 + 0.25 is
		// already past the end.
		for (float Time = 0.0f; Time + Step * 0.5f < Seconds; Time += Step)
		{
			World->Tick(Step);
			// A timer can fire several times in one Tick; each call gets its own entry with the
			// same time.
			for (; Seen < Fired; ++Seen) Times.Add(World->GetTimeSeconds());
		}
		return Times;
	}
};

TEST_F(TimerTest, OneShotAndLoopingTimersFireOnTheVirtualClock)
{
	struct FCase
	{
		const char* Name;
		float Rate;
		bool bLoop;
		// A negative first delay means that the first call comes after one full Rate.
		float FirstDelay;
		float Step;
		TArray<float> Expected;
	};
	const FCase Cases[] = {
		{"one shot", 0.2f, false, -1.0f, 0.1f, {0.2f}},
		{"looping", 0.2f, true, -1.0f, 0.1f, {0.2f, 0.4f, 0.6f}},
		{"first delay", 0.2f, true, 0.05f, 0.1f, {0.1f, 0.3f, 0.5f}},
		// A long frame fires a looping timer once per interval that passed.
		{"long frame", 0.2f, true, -1.0f, 0.5f, {0.5f, 0.5f}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		int32 Fired = 0;
		FTimerHandle Handle;
		Timers().SetTimer(
			Handle, [&Fired]() { ++Fired; }, Case.Rate, Case.bLoop, Case.FirstDelay);
		EXPECT_TRUE(Timers().IsTimerActive(Handle));
		const TArray<float> Times = Run(0.65f, Case.Step, Fired);
		ASSERT_EQ(Times.Num(), Case.Expected.Num());
		// The world's clock runs on from case to case, so times are compared relative to the first
		// call. With a first delay of 0.05 the calls are due at 0.05, 0.25 and 0.45 and come with
		// the frames at 0.1, 0.3 and 0.5.
		for (int32 I = 0; I < Times.Num(); ++I) EXPECT_NEAR(Times[I] - Times[0] + Case.Expected[0], Case.Expected[I], 1e-4f);
		EXPECT_EQ(Timers().IsTimerActive(Handle), Case.bLoop);
		// The function refers to this round's Fired, so a looping timer must be cleared before
		// that variable goes out of scope. Clearing also resets the handle.
		Timers().ClearTimer(Handle);
		EXPECT_FALSE(Handle.IsValid());
	}
}

TEST_F(TimerTest, TimersOfObjectsThatAreGoneNeverFire)
{
	ATickTestActor* A = Make(TEXT("A"));
	ATickTestActor* B = Make(TEXT("B"));
	FTimerHandle HandleA, HandleB;
	Timers().SetTimer(HandleA, A, &ATickTestActor::OnTimer, 0.1f, true);
	Timers().SetTimer(HandleB, B, &ATickTestActor::OnTimer, 0.1f, true);
	World->Tick(0.1f);
	B->Destroy();
	// Destroying the actor is enough to make its timer inactive, before any garbage collection.
	EXPECT_FALSE(Timers().IsTimerActive(HandleB));
	World->Tick(0.1f);
	CollectGarbage();
	World->Tick(0.1f);
	// Both timers fire in the first frame; in the two after it, one of them following a
	// collection, only A's is left.
	EXPECT_EQ(TickLog().FilterByPredicate([](const FString& Entry) { return Entry.EndsWith(TEXT(".Timer")); }),
		TArray<FString>({TEXT("A.Timer"), TEXT("B.Timer"), TEXT("A.Timer"), TEXT("A.Timer")}));
	EXPECT_TRUE(Timers().IsTimerActive(HandleA));
	EXPECT_FALSE(Timers().TimerExists(HandleB));
	Timers().ClearAllTimersForObject(A);
	EXPECT_FALSE(Timers().TimerExists(HandleA));
}

TEST_F(TimerTest, SettingAgainRestartsAndRatesOfZeroClear)
{
	int32 Fired = 0;
	FTimerHandle Handle;
	Timers().SetTimer(
		Handle, [&Fired]() { ++Fired; }, 0.3f, false);
	World->Tick(0.2f);
	// Restarting before it fired: 0.3 s from now.
	Timers().SetTimer(
		Handle, [&Fired]() { ++Fired; }, 0.3f, false);
	// 0.4 seconds have passed since the first SetTimer but only 0.2 since the second, so nothing
	// fires and 0.1 remains.
	World->Tick(0.2f);
	EXPECT_EQ(Fired, 0);
	EXPECT_NEAR(Timers().GetTimerRemaining(Handle), 0.1f, 1e-5f);
	World->Tick(0.2f);
	EXPECT_EQ(Fired, 1);
	// -1 stands for a handle with no timer left to wait for.
	EXPECT_EQ(Timers().GetTimerRemaining(Handle), -1.0f);

	Timers().SetTimer(
		Handle, [&Fired]() { ++Fired; }, 0.0f, false);
	// A rate of zero sets no timer and leaves the handle invalid, so the long Tick below fires
	// nothing.
	EXPECT_FALSE(Handle.IsValid());
	World->Tick(1.0f);
	EXPECT_EQ(Fired, 1);
}

TEST_F(TimerTest, OneShotTimerMaySetItselfAgainFromItsFunction)
{
	int32 Fired = 0;
	FTimerHandle Handle;
	std::function<void()> Again;
	Again = [this, &Fired, &Handle, &Again]() {
		++Fired;
		// A one-shot timer already counts as inactive while its own function runs, which leaves
		// the handle free to be set again here.
		EXPECT_FALSE(Timers().IsTimerActive(Handle));
		if (Fired < 3) Timers().SetTimer(Handle, TFunction<void()>(Again), 0.1f, false, 0.0f);
	};
	Timers().SetTimer(Handle, TFunction<void()>(Again), 0.1f, false);
	World->Tick(0.1f);
	EXPECT_EQ(Fired, 1);
	// Set during a Tick with no delay: it fires on the next Tick, not in the same one.
	World->Tick(0.1f);
	EXPECT_EQ(Fired, 2);
	World->Tick(0.1f);
	EXPECT_EQ(Fired, 3);
	// The third call did not set the timer again, so the count stays at 3.
	World->Tick(0.1f);
	EXPECT_EQ(Fired, 3);
}

TEST_F(TimerTest, PausedTimersKeepTheirRemainingTime)
{
	int32 Fired = 0;
	FTimerHandle Handle;
	Timers().SetTimer(
		Handle, [&Fired]() { ++Fired; }, 0.5f, false);
	World->Tick(0.2f);
	// 0.2 of the 0.5 seconds are used up, and the remaining 0.3 must survive the pause; the whole
	// second that passes next does not count.
	Timers().PauseTimer(Handle);
	EXPECT_FALSE(Timers().IsTimerActive(Handle));
	World->Tick(1.0f);
	EXPECT_EQ(Fired, 0);
	Timers().UnPauseTimer(Handle);
	World->Tick(0.2f);
	EXPECT_EQ(Fired, 0);
	// Time counted is now 0.2 + 0.2 + 0.2 = 0.6, past the 0.5 that the timer needs.
	World->Tick(0.2f);
	EXPECT_EQ(Fired, 1);
}
}
