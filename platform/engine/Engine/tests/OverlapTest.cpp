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
		Events.Add(FString(TEXT("begin ")) + Mine->GetName() + TEXT("/") + Other->GetName());
		(void)OtherActor;
	}
	void OnEnd(UPrimitiveComponent* Mine, AActor*, UPrimitiveComponent* Other, int32)
	{
		Events.Add(FString(TEXT("end ")) + Mine->GetName() + TEXT("/") + Other->GetName());
	}
	void NotifyActorBeginOverlap(AActor*) override { ++ActorBegins; }
	void NotifyActorEndOverlap(AActor*) override { ++ActorEnds; }

	template <typename T>
	T* Add(const TCHAR* Name, const FVector& Location)
	{
		T* Shape = NewObject<T>(this, Name);
		if (!GetRootComponent()) SetRootComponent(Shape);
		else Shape->SetupAttachment(GetRootComponent());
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
	Sphere->SetWorldLocation(FVector(25, 0, 0));
	EXPECT_TRUE(Sphere->IsOverlappingComponent(Box));
	EXPECT_TRUE(Box->IsOverlappingActor(Grabber));
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("begin Sphere/Box")}));
	EXPECT_EQ(Target->Events, TArray<FString>({TEXT("begin Box/Sphere")}));
	EXPECT_EQ(Grabber->ActorBegins, 1);

	// Moving within keeps the one overlap.
	Sphere->SetWorldLocation(FVector(0, 0, 0));
	EXPECT_EQ(Grabber->Events.Num(), 1);

	Sphere->SetWorldLocation(FVector(31, 0, 0));
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("begin Sphere/Box"), TEXT("end Sphere/Box")}));
	EXPECT_EQ(Target->Events.Last(), FString(TEXT("end Box/Sphere")));
	EXPECT_EQ(Target->ActorEnds, 1);
	EXPECT_EQ(Sphere->GetOverlapInfos().Num(), 0);
}

TEST_F(OverlapTest, ResponsesEventsAndOwnersDecideWhetherShapesOverlap)
{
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
	EXPECT_EQ(Target->Events.Num(), 0);
	EXPECT_EQ(Grabber->Events, TArray<FString>({TEXT("end Sphere/Box")}));
	EXPECT_FALSE(Sphere->IsOverlappingComponent(Box));
}

TEST_F(OverlapTest, DestroyingAnActorEndsItsOverlaps)
{
	Sphere->SetWorldLocation(FVector::ZeroVector);
	Target->Destroy();
	EXPECT_FALSE(Sphere->IsOverlappingActor(Target));
	EXPECT_EQ(Grabber->Events.Last(), FString(TEXT("end Sphere/Box")));
	CollectGarbage();
	EXPECT_EQ(Sphere->GetOverlapInfos().Num(), 0);
}
}
