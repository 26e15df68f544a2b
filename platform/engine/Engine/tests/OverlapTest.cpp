/*
 * Spawns actors carrying sphere and box components, moves or reconfigures them, and checks which
 * overlaps the engine reports. AOverlapTestActor binds its handlers to every shape it adds, so
 * begins and ends land as text in its Events log, which the tests compare. OverlapTest starts with
 * one sphere and one box apart. ManySpheresOverlapTest scatters hundreds of spheres and holds the
 * engine's answers against a distance check over all pairs, repeated after moves, destruction and
 * late spawning.
 */
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "WorldFixture.h"

namespace
{
// Records the overlap events of its components.
class AOverlapTestActor : public AActor
{
	GENERATED_BODY(AOverlapTestActor, AActor)

public:
	void OnBegin(UPrimitiveComponent* Mine, AActor* OtherActor, UPrimitiveComponent* Other, int32, bool, const FHitResult&)
	{
		// The text names this actor's shape first, so one contact reads "begin Sphere/Box" in the
		// sphere's actor and "begin Box/Sphere" in the box's.
		Events.Add(FString(TEXT("begin ")) + Mine->GetName() + TEXT("/") + Other->GetName());
		(void)OtherActor;
	}
	void OnEnd(UPrimitiveComponent* Mine, AActor*, UPrimitiveComponent* Other, int32)
	{
		Events.Add(FString(TEXT("end ")) + Mine->GetName() + TEXT("/") + Other->GetName());
	}
	void NotifyActorBeginOverlap(AActor*) override { ++ActorBegins; }
	void NotifyActorEndOverlap(AActor*) override { ++ActorEnds; }

	// The first shape added becomes the root and later ones attach to it, so they follow when the
	// root moves. The handlers are bound before registration, so that no overlap found from then
	// on goes unrecorded. The location is in world space and does not depend on where the root
	// stands.
	template <typename T>
	T* Add(const TCHAR* Name, const FVector& Location)
	{
		T* Shape = NewObject<T>(this, Name);
		if (!GetRootComponent())
			SetRootComponent(Shape);
		else
			Shape->SetupAttachment(GetRootComponent());
		Shape->OnComponentBeginOverlap.AddDynamic(this, &AOverlapTestActor::OnBegin);
		Shape->OnComponentEndOverlap.AddDynamic(this, &AOverlapTestActor::OnEnd);
		Shape->RegisterComponent();
		Shape->SetWorldLocation(Location);
		return Shape;
	}

	TArray<FString> Events;
	int32 ActorBegins = 0;
	int32 ActorEnds = 0;
};
DEFINE_UCLASS(AOverlapTestActor)
DEFINE_UFUNCTION(AOverlapTestActor, OnBegin)
DEFINE_UFUNCTION(AOverlapTestActor, OnEnd)

class OverlapTest : public WorldTest
{
public:
	void SetUp() override
	{
		WorldTest::SetUp();
		BeginPlay();
		Grabber = Spawn<AOverlapTestActor>();
		Sphere = Grabber->Add<USphereComponent>(TEXT("Sphere"), FVector(-200, 0, 0));
		Sphere->SetSphereRadius(10.0f);
		Sphere->SetCollisionProfileName(TEXT("OverlapAll"));
		// The sphere already stands at x = -200 when the box appears around the origin, so setting
		// up leaves both Events logs empty.
		Target = Spawn<AOverlapTestActor>();
		Box = Target->Add<UBoxComponent>(TEXT("Box"), FVector::ZeroVector);
		Box->SetBoxExtent(FVector(20.0f));
	}

	AOverlapTestActor* Grabber = nullptr;
	AOverlapTestActor* Target = nullptr;
	USphereComponent* Sphere = nullptr;
	UBoxComponent* Box = nullptr;
};

TEST_F(OverlapTest, MovingIntoAndOutOfAShapeBeginsAndEndsTheOverlapOnBothSides)
{
	EXPECT_FALSE(Sphere->IsOverlappingComponent(Box));
	// The box extent is a half size, so its face is at x = 20. The sphere's centre is 5 units from
	// it, within the radius of 10.
	Sphere->SetWorldLocation(FVector(25, 0, 0));
	EXPECT_TRUE(Sphere->IsOverlappingComponent(Box));
	EXPECT_TRUE(Box->IsOverlappingActor(Grabber));
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("begin Sphere/Box")}));
	EXPECT_EQ(Target->Events, TArray<FString>({TEXT("begin Box/Sphere")}));
	EXPECT_EQ(Grabber->ActorBegins, 1);

	// Moving within keeps the one overlap.
	Sphere->SetWorldLocation(FVector(0, 0, 0));
	EXPECT_EQ(Grabber->Events.Num(), 1);

	// The centre is now 11 units from the face, one more than the radius, so the pair separates.
	Sphere->SetWorldLocation(FVector(31, 0, 0));
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("begin Sphere/Box"), TEXT("end Sphere/Box")}));
	EXPECT_EQ(Target->Events.Last(), FString(TEXT("end Box/Sphere")));
	EXPECT_EQ(Target->ActorEnds, 1);
	EXPECT_EQ(Sphere->GetOverlapInfos().Num(), 0);
}

TEST_F(OverlapTest, ResponsesEventsAndOwnersDecideWhetherShapesOverlap)
{
	// Setup alters one condition before the sphere moves; the first row alters nothing. Together
	// the rows show that an overlap needs a side answering overlap, no side ignoring, overlap
	// events, query collision and actor collision.
	struct FCase
	{
		const char* Name;
		std::function<void(OverlapTest&)> Setup;
		bool bOverlap;
	};
	const FCase Cases[] = {
		{"overlap and block", [](OverlapTest&) {}, true},
		{"two blocks collide", [](OverlapTest& T) { T.Sphere->SetCollisionProfileName(TEXT("BlockAllDynamic")); }, false},
		{"ignored", [](OverlapTest& T) { T.Box->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Ignore); }, false},
		{"no overlap events", [](OverlapTest& T) { T.Box->SetGenerateOverlapEvents(false); }, false},
		{"no query collision", [](OverlapTest& T) { T.Box->SetCollisionEnabled(ECollisionEnabled::PhysicsOnly); }, false},
		{"actor collision off", [](OverlapTest& T) { T.Target->SetActorEnableCollision(false); }, false},
	};
	bool bFirst = true;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Later cases get a new world by rerunning the fixture by hand; the first uses the one
		// gtest prepared, and gtest tears down the last.
		if (!bFirst)
		{
			TearDown();
			SetUp();
		}
		bFirst = false;
		Case.Setup(*this);
		Sphere->SetWorldLocation(FVector::ZeroVector);
		EXPECT_EQ(Sphere->IsOverlappingComponent(Box), Case.bOverlap);
		EXPECT_EQ(Box->IsOverlappingComponent(Sphere), Case.bOverlap);
	}
	// Two shapes of one actor never overlap each other.
	UBoxComponent* Own = Grabber->Add<UBoxComponent>(TEXT("Own"), FVector(-200, 0, 0));
	EXPECT_FALSE(Sphere->IsOverlappingComponent(Own));
}

TEST_F(OverlapTest, AShapeAnsweringNoOverlapMeetsShapesThatStartOrStopAnsweringThem)
{
	// The box blocks every channel: only the sphere's answer can make the pair overlap.
	const FVector Far(-200, 0, 0);
	Sphere->SetCollisionProfileName(TEXT("BlockAllDynamic"));
	Box->SetWorldLocation(Far);
	EXPECT_FALSE(Box->IsOverlappingComponent(Sphere));
	Box->SetWorldLocation(FVector::ZeroVector);

	// The box counts as WorldDynamic, so this is the answer the sphere gives it. It changes while
	// the two are apart and shows at the box's next move.
	Sphere->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
	Box->SetWorldLocation(Far);
	EXPECT_TRUE(Box->IsOverlappingComponent(Sphere));
	Box->SetWorldLocation(Far + FVector(5, 0, 0));
	Sphere->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Block);
	EXPECT_FALSE(Box->IsOverlappingComponent(Sphere));
	Box->SetWorldLocation(Far);
	// One begin and one end on each side: neither the 5 unit shift nor the last move, made while
	// both block, adds an event.
	EXPECT_EQ(Target->Events, TArray<FString>({TEXT("begin Box/Sphere"), TEXT("end Box/Sphere")}));
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("begin Sphere/Box"), TEXT("end Sphere/Box")}));
}

// Overlaps follow collision settings without a move: disabling ends the pair and enabling finds it
// again. The later loop walks a copy of the overlap list, since ending an overlap removes its
// entry from the original.
TEST_F(OverlapTest, SwitchingCollisionOffOrEndingByHandEndsTheOverlapWithNotifications)
{
	Sphere->SetWorldLocation(FVector::ZeroVector);
	Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Sphere->IsOverlappingComponent(Box));
	EXPECT_EQ(Grabber->Events.Last(), FString(TEXT("end Sphere/Box")));
	EXPECT_EQ(Target->Events.Last(), FString(TEXT("end Box/Sphere")));

	Box->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	ASSERT_TRUE(Box->IsOverlappingComponent(Sphere));
	Grabber->Events.Reset();
	Target->Events.Reset();
	// Ending one's own overlaps, skipping one's own notification.
	for (const FOverlapInfo& Info : TArray<FOverlapInfo>(Box->GetOverlapInfos())) Box->EndComponentOverlap(Info, true, true);
	// The box skipped its own notification, while the sphere's side is still told and loses its
	// entry too.
	EXPECT_EQ(Target->Events.Num(), 0);
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("end Sphere/Box")}));
	EXPECT_FALSE(Sphere->IsOverlappingComponent(Box));
}

TEST_F(OverlapTest, DestroyingAnActorEndsItsOverlaps)
{
	Sphere->SetWorldLocation(FVector::ZeroVector);
	Target->Destroy();
	// Target can still be passed here, because the destroyed actor stays in memory until garbage
	// is collected below.
	EXPECT_FALSE(Sphere->IsOverlappingActor(Target));
	EXPECT_EQ(Grabber->Events.Last(), FString(TEXT("end Sphere/Box")));
	CollectGarbage();
	EXPECT_EQ(Sphere->GetOverlapInfos().Num(), 0);
}
}

namespace
{
// Many spheres scattered over a few hundred units, each on its own actor:
// what the broad phase finds must be what testing every pair finds, when
// play begins with all of them, after some move and after some go away.
class ManySpheresOverlapTest : public WorldTest
{
public:
	struct FPlaced
	{
		AOverlapTestActor* Actor;
		USphereComponent* Sphere;
	};

	// Spheres on whole-unit positions with radii of whole units plus a half,
	// so no pair is within a quarter unit of just touching.
	FVector NextPosition()
	{
		const auto Next = [this](uint32 Range) {
			// A linear congruential step; unsigned overflow wraps by definition. The low eight
			// bits are dropped because they repeat after short cycles. From seed 7 the first step
			// gives 3429651764, which shifted is 13397077, and a Range of 400 maps that to 277.
			Seed = Seed * 1103515245u + 12345u;
			return static_cast<float>((Seed >> 8) % Range);
		};
		return FVector(Next(400), Next(400), Next(40));
	}

	FPlaced Place(int32 Index)
	{
		AOverlapTestActor* Actor = Spawn<AOverlapTestActor>();
		USphereComponent* Shape = Actor->Add<USphereComponent>(*FString::Printf(TEXT("Sphere%d"), Index), NextPosition());
		Shape->SetSphereRadius(static_cast<float>(Index % 7) * 2.0f + 3.5f);
		Shape->SetCollisionProfileName(TEXT("OverlapAll"));
		return {Actor, Shape};
	}

	// Each pair is tested in both orders, so an overlap known to only one side fails. For 300
	// spheres that makes 89700 checks.
	void ExpectOverlapsOfEveryPair(const TArray<FPlaced>& Placed)
	{
		int32 Pairs = 0;
		for (const FPlaced& A : Placed)
		{
			for (const FPlaced& B : Placed)
			{
				if (A.Sphere == B.Sphere) continue;
				const float Reach = A.Sphere->GetScaledSphereRadius() + B.Sphere->GetScaledSphereRadius();
				const bool bExpected = FVector::Dist(A.Sphere->GetComponentLocation(), B.Sphere->GetComponentLocation()) <= Reach;
				Pairs += bExpected ? 1 : 0;
				ASSERT_EQ(A.Sphere->IsOverlappingComponent(B.Sphere), bExpected) << *A.Sphere->GetName() << " " << *B.Sphere->GetName();
			}
		}
		// Without this, a layout with no touching spheres would pass while proving nothing.
		EXPECT_GT(Pairs, 0);
	}

	uint32 Seed = 7;
};

TEST_F(ManySpheresOverlapTest, TheBroadPhaseFindsWhatEveryPairFinds)
{
	TArray<FPlaced> Placed;
	for (int32 Index = 0; Index < 300; ++Index) Placed.Add(Place(Index));
	BeginPlay();
	ExpectOverlapsOfEveryPair(Placed);

	// A few moved (kept aside from the hierarchy), then enough to rebuild it.
	for (int32 Index = 0; Index < 10; ++Index) Placed[Index * 7].Sphere->SetWorldLocation(NextPosition());
	ExpectOverlapsOfEveryPair(Placed);
	for (int32 Index = 0; Index < 200; ++Index) Placed[Index].Sphere->SetWorldLocation(NextPosition());
	ExpectOverlapsOfEveryPair(Placed);

	// Gone ones end their overlaps; new ones arrive after play began.
	for (int32 Index = 0; Index < 50; ++Index) Placed[Index * 3].Actor->Destroy();
	CollectGarbage();
	// The multiples of 3 from 0 to 147 were destroyed, and their pointers must not be read after
	// collection. That keeps 250 spheres, and 40 new ones make 290.
	TArray<FPlaced> Left;
	for (int32 Index = 0; Index < Placed.Num(); ++Index)
	{
		if (Index % 3 != 0 || Index >= 150) Left.Add(Placed[Index]);
	}
	for (int32 Index = 300; Index < 340; ++Index) Left.Add(Place(Index));
	ExpectOverlapsOfEveryPair(Left);
}
}
