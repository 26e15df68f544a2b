/*
 * Checks the life of actors and components in a test world: the engine's calls from spawn to
 * destruction, walking the actors, and a component's registration and change of owner. The
 * recording actor appends a line for each call to one static log, and the first test compares that
 * log with the full expected order. The log is shared by the instances and outlives a test, so the
 * fixture clears it after the world is set up and before anything spawns.
 */
#include "Components/SceneComponent.h"
#include "WorldFixture.h"
#include "World/EngineUtils.h"

namespace
{
// Records the engine's calls on an actor and its root, in order.
class ARecordingActor : public AActor
{
	GENERATED_BODY(ARecordingActor, AActor)

public:
	ARecordingActor()
	{
		PrimaryActorTick.bCanEverTick = true;
		Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
		SetRootComponent(Root);
	}

	static TArray<FString>& Log()
	{
		static TArray<FString> Entries;
		return Entries;
	}
	// The entry is the actor's name, a dot and the call, as in A.Tick, so the expected entries
	// depend on the name given to Spawn.
	void Note(const TCHAR* What) { Log().Add(GetName() + TEXT(".") + What); }

	void PostActorCreated() override { Note(TEXT("PostActorCreated")); }
	void PostInitializeComponents() override { Note(TEXT("PostInitializeComponents")); }
	void BeginPlay() override
	{
		Note(TEXT("BeginPlay"));
		Super::BeginPlay();
	}
	void Tick(float) override { Note(TEXT("Tick")); }
	void EndPlay(const EEndPlayReason::Type Reason) override
	{
		// Only the Destroyed reason is spelled out; any other reason is logged as plain EndPlay.
		Note(Reason == EEndPlayReason::Destroyed ? TEXT("EndPlay(Destroyed)") : TEXT("EndPlay"));
		Super::EndPlay(Reason);
	}
	void Destroyed() override
	{
		Note(TEXT("Destroyed"));
		Super::Destroyed();
	}

	USceneComponent* Root = nullptr;
};
DEFINE_UCLASS(ARecordingActor)

class ActorLifeTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		ARecordingActor::Log().Reset();
	}
};

TEST_F(ActorLifeTest, SpawnBeforePlayWaitsForTheWorldsBeginPlayThenTicksAndEnds)
{
	ARecordingActor* A = Spawn<ARecordingActor>(FVector(1, 2, 3), TEXT("A"));
	ASSERT_NE(A, nullptr);
	EXPECT_TRUE(A->Root->IsRegistered());
	EXPECT_EQ(A->GetActorLocation(), FVector(1, 2, 3));
	// The world has not begun play, so the spawn stops after PostInitializeComponents; A's
	// BeginPlay entry comes from the call below.
	EXPECT_FALSE(A->HasActorBegunPlay());

	BeginPlay();
	// B enters a playing world, so its BeginPlay follows its initialisation at once, before the
	// tick.
	ASSERT_NE(Spawn<ARecordingActor>(FVector::ZeroVector, TEXT("B")), nullptr);
	World->Tick(0.1f);
	EXPECT_TRUE(A->Destroy());
	// The second Destroy returns false and must not add another EndPlay or Destroyed entry to the
	// log.
	EXPECT_FALSE(A->Destroy());

	const TArray<FString> Expected = {TEXT("A.PostActorCreated"), TEXT("A.PostInitializeComponents"), TEXT("A.BeginPlay"), TEXT("B.PostActorCreated"),
		TEXT("B.PostInitializeComponents"), TEXT("B.BeginPlay"), TEXT("A.Tick"), TEXT("B.Tick"), TEXT("A.EndPlay(Destroyed)"), TEXT("A.Destroyed")};
	EXPECT_EQ(ARecordingActor::Log(), Expected);
	// Destroy marks the actor and leaves its memory until a garbage collection, so A can still be
	// read here.
	EXPECT_TRUE(A->IsPendingKill());
	EXPECT_FALSE(A->Root->IsRegistered());
	EXPECT_FALSE(World->GetActors().Contains(A));
}

TEST_F(ActorLifeTest, ActorIteratorWalksLivingActorsOfTheClassInSpawnOrder)
{
	AActor* Plain = Spawn<AActor>();
	ARecordingActor* First = Spawn<ARecordingActor>(FVector::ZeroVector, TEXT("First"));
	ARecordingActor* Second = Spawn<ARecordingActor>(FVector::ZeroVector, TEXT("Second"));
	ARecordingActor* Third = Spawn<ARecordingActor>(FVector::ZeroVector, TEXT("Third"));
	Second->Destroy();

	TArray<ARecordingActor*> Found;
	for (TActorIterator<ARecordingActor> It(World); It; ++It) Found.Add(*It);
	EXPECT_EQ(Found, TArray<ARecordingActor*>({First, Third}));

	// Destroying while walking skips the destroyed one.
	TArray<AActor*> Walked;
	for (FActorIterator It(World); It; ++It)
	{
		Walked.Add(*It);
		// Third goes while the iterator still stands on First, so it must be skipped although it
		// was alive when the walk began.
		if (*It == First) Third->Destroy();
	}
	EXPECT_EQ(Walked, TArray<AActor*>({Plain, First}));
}
}

namespace
{
// A component with a component of its own inside it.
class UNestingTestComponent : public UActorComponent
{
	GENERATED_BODY(UNestingTestComponent, UActorComponent)

public:
	// Inner is created inside this component, so it finds its owner through it and changes owner
	// when this component is renamed.
	UNestingTestComponent() { Inner = CreateDefaultSubobject<UActorComponent>(TEXT("Inner")); }
	void BeginPlay() override
	{
		Super::BeginPlay();
		++BeginPlays;
	}
	UActorComponent* Inner = nullptr;
	int32 BeginPlays = 0;
};
DEFINE_UCLASS(UNestingTestComponent)

TEST_F(ActorLifeTest, ComponentsRegisteredWithAPlayingActorBeginPlayAndMoveWithRename)
{
	BeginPlay();
	ARecordingActor* From = Spawn<ARecordingActor>(FVector::ZeroVector, TEXT("From"));
	ARecordingActor* To = Spawn<ARecordingActor>(FVector::ZeroVector, TEXT("To"));
	UNestingTestComponent* Component = NewObject<UNestingTestComponent>(From, TEXT("Action"));
	EXPECT_EQ(Component->GetOwner(), From);
	EXPECT_EQ(Component->Inner->GetOwner(), From);
	Component->RegisterComponent();
	EXPECT_TRUE(Component->IsRegistered());
	// The owner is already playing, so registering begins play at once, without a tick, and only
	// once.
	EXPECT_EQ(Component->BeginPlays, 1);

	// Renamed into another actor of the world it keeps its registration; what is inside it follows.
	ASSERT_TRUE(Component->Rename(nullptr, To));
	EXPECT_EQ(Component->GetOwner(), To);
	EXPECT_EQ(Component->Inner->GetOwner(), To);
	EXPECT_TRUE(To->GetComponents().Contains(Component));
	// Inner was not renamed itself; To lists it because the component around it moved.
	EXPECT_TRUE(To->GetComponents().Contains(Component->Inner));
	EXPECT_FALSE(From->GetComponents().Contains(Component));
	EXPECT_TRUE(Component->IsRegistered());

	Component->DestroyComponent();
	EXPECT_FALSE(Component->IsRegistered());
	EXPECT_FALSE(To->GetComponents().Contains(Component));
	EXPECT_TRUE(Component->IsPendingKill());
	EXPECT_TRUE(Component->Inner->IsPendingKill());
	EXPECT_EQ(To->GetRootComponent(), To->Root);
}
}
