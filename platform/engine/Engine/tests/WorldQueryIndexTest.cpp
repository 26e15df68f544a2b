// The world's queries go through its spatial index; each must give what a
// walk over every scene primitive in list order gives, however the
// primitives came, moved, hid, went and came back since the index was built.

#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "World/DynamicBoxTree.h"
#include "WorldFixture.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
class AQueryIndexTestActor : public AActor
{
	GENERATED_BODY(AQueryIndexTestActor, AActor)
};
DEFINE_UCLASS(AQueryIndexTestActor)

// A small generator of its own, so the scenes are the same everywhere.
class FSequence
{
public:
	// Steps a 64-bit state that wraps on overflow and uses its top 24 bits, which a float holds
	// exactly, as a fraction of 2^24. Top bits of 2^23 are one half, so Next(2, 30) then gives 2 +
	// 28 * 0.5 = 16.
	float Next(float Low, float High)
	{
		State = State * 6364136223846793005ull + 1442695040888963407ull;
		return Low + (High - Low) * static_cast<float>(State >> 40) / static_cast<float>(1ull << 24);
	}
	// Gives an index from 0 to Count - 1; the clamp keeps it there whatever the float rounding
	// does. Count must be at least 1, since 0 would give -1.
	int32 Below(int32 Count) { return std::min(Count - 1, static_cast<int32>(Next(0.0f, static_cast<float>(Count)))); }

private:
	// A fixed seed: every draw moves the state on, so adding or removing one draw changes the
	// shapes and traces that follow in a test.
	uint64_t State = 12345;
};

class WorldQueryIndexTest : public WorldTest
{
protected:
	// Kind 0 is a box, 1 a sphere and anything else a capsule, whose half height is drawn from 15
	// up and its radius up to 15, so the half height is not below the radius. Size and response
	// are set before registration and the transform after it, so each shape enters the scene and
	// then moves.
	UPrimitiveComponent* AddShape(int32 Kind, const FTransform& Transform)
	{
		AQueryIndexTestActor* Actor = Spawn<AQueryIndexTestActor>();
		UPrimitiveComponent* Shape = nullptr;
		if (Kind == 0)
		{
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
			Box->SetBoxExtent(FVector(Random.Next(2, 30), Random.Next(2, 30), Random.Next(2, 30)), false);
			Shape = Box;
		}
		else if (Kind == 1)
		{
			USphereComponent* Sphere = NewObject<USphereComponent>(Actor);
			Sphere->SetSphereRadius(Random.Next(2, 30), false);
			Shape = Sphere;
		}
		else
		{
			UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>(Actor);
			Capsule->SetCapsuleSize(Random.Next(2, 15), Random.Next(15, 40), false);
			Shape = Capsule;
		}
		// Some only overlap traces: multi-traces pass through them.
		if (Random.Below(4) == 0) Shape->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
		Actor->SetRootComponent(Shape);
		Shape->RegisterComponent();
		Shape->SetWorldTransform(Transform);
		return Shape;
	}
	FTransform RandomTransform()
	{
		const FRotator Rotation(Random.Next(-90, 90), Random.Next(-180, 180), Random.Next(-180, 180));
		const FVector Location(Random.Next(-300, 300), Random.Next(-300, 300), Random.Next(-60, 60));
		return FTransform(Rotation, Location, FVector(Random.Next(0.5f, 2.0f)));
	}
	void AddRandomShapes(int32 Count)
	{
		for (int32 I = 0; I < Count; ++I) Shapes.Add(AddShape(Random.Below(3), RandomTransform()));
	}

	// What a walk over every listed primitive finds: the first nearest.
	bool WalkNearest(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel Channel)
	{
		bool bFound = false;
		const FCollisionQueryParams Params;
		for (UPrimitiveComponent* Primitive : World->GetScenePrimitives())
		{
			if (!IsValid(Primitive) || Primitive->GetCollisionResponseToChannel(Channel) != ECR_Block) continue;
			FHitResult Hit;
			// Strictly nearer only: at equal times the primitive listed earlier stays, which is
			// the tie rule the world's trace must match.
			if (Primitive->LineTraceComponent(Hit, Start, End, Params) && (!bFound || Hit.Time < OutHit.Time))
			{
				OutHit = Hit;
				bFound = true;
			}
		}
		return bFound;
	}

	// Every hit up to the first blocking one, as a walk gathers them.
	TArray<FHitResult> WalkMulti(const FVector& Start, const FVector& End)
	{
		TArray<FHitResult> Hits;
		for (UPrimitiveComponent* Primitive : World->GetScenePrimitives())
		{
			const ECollisionResponse Response = Primitive->GetCollisionResponseToChannel(ECC_Visibility);
			FHitResult Hit;
			if (Response == ECR_Ignore || !Primitive->LineTraceComponent(Hit, Start, End, FCollisionQueryParams())) continue;
			// LineTraceComponent is not told the channel, so whether the hit blocks is filled in
			// here from the response.
			Hit.bBlockingHit = Response == ECR_Block;
			Hits.Add(Hit);
		}
		// The sort must be stable so that equal times stay in list order. The cut then keeps the
		// first blocking hit and drops the rest: an overlap at 0.2, a block at 0.4 and an overlap
		// at 0.6 leave two hits.
		Hits.StableSort([](const FHitResult& A, const FHitResult& B) { return A.Time < B.Time; });
		const int32 FirstBlock = Hits.IndexOfByPredicate([](const FHitResult& Hit) { return Hit.bBlockingHit; });
		if (FirstBlock != INDEX_NONE) Hits.SetNum(FirstBlock + 1);
		return Hits;
	}

	// Traces across the scene and through it, each against the walk.
	void ExpectTracesAsTheWalk(int32 Count)
	{
		int32 Hits = 0;
		for (int32 I = 0; I < Count; ++I)
		{
			const FVector Start(Random.Next(-400, 400), Random.Next(-400, 400), Random.Next(-100, 100));
			const FVector End =
				I % 4 == 0 ? Start + FVector(0, 0, -400) : FVector(Random.Next(-400, 400), Random.Next(-400, 400), Random.Next(-100, 100));
			FHitResult Expected;
			FHitResult Actual;
			const bool bExpected = WalkNearest(Expected, Start, End, ECC_Visibility);
			// A failed ASSERT leaves only this helper, so the calling test goes on with its next
			// step.
			ASSERT_EQ(World->LineTraceSingleByChannel(Actual, Start, End, ECC_Visibility), bExpected) << "trace " << I;
			const TArray<FHitResult> ExpectedHits = WalkMulti(Start, End);
			TArray<FHitResult> ActualHits;
			World->LineTraceMultiByChannel(ActualHits, Start, End, ECC_Visibility);
			ASSERT_EQ(ActualHits.Num(), ExpectedHits.Num()) << "trace " << I;
			for (int32 H = 0; H < ActualHits.Num(); ++H)
			{
				EXPECT_EQ(ActualHits[H].GetComponent(), ExpectedHits[H].GetComponent()) << "trace " << I << " hit " << H;
				EXPECT_EQ(ActualHits[H].bBlockingHit, ExpectedHits[H].bBlockingHit) << "trace " << I << " hit " << H;
			}
			if (!bExpected) continue;
			++Hits;
			EXPECT_EQ(Actual.GetComponent(), Expected.GetComponent()) << "trace " << I;
			// Compared exactly, not within a tolerance: the index may only choose which primitives
			// are tested, not change the result of testing one.
			EXPECT_EQ(Actual.Time, Expected.Time) << "trace " << I;
			EXPECT_EQ(Actual.Normal, Expected.Normal) << "trace " << I;
		}
		// Enough of them meet something for the comparison to mean something.
		EXPECT_GT(Hits, Count / 4);
	}

	// The candidates hold every primitive that overlaps, in list order.
	void ExpectOverlapCandidatesInListOrder(UPrimitiveComponent* Of)
	{
		TArray<UPrimitiveComponent*> Candidates;
		World->GetOverlapCandidates(Of, Candidates);
		ExpectInListOrderWithEveryNearOne(Of, Candidates, false);
	}

	// The partner candidates hold every primitive near enough that either side answers with Overlap, in list order.
	void ExpectOverlapPartnersInListOrder(UPrimitiveComponent* Of)
	{
		TArray<UPrimitiveComponent*> Candidates;
		World->GetOverlapPartnerCandidates(Of, Candidates);
		ExpectInListOrderWithEveryNearOne(Of, Candidates, true);
	}

	// Checks order and then completeness. Positions must rise strictly, which also rules out
	// repeats and, as Find gives -1 for them, primitives that are not listed. After that, each
	// listed primitive whose bounding sphere reaches that of Of must be present; extra candidates
	// are allowed.
	void ExpectInListOrderWithEveryNearOne(UPrimitiveComponent* Of, const TArray<UPrimitiveComponent*>& Candidates, bool bAnswerersOnly)
	{
		const TArray<UPrimitiveComponent*>& Listed = World->GetScenePrimitives();
		int32 Previous = -1;
		for (UPrimitiveComponent* Candidate : Candidates)
		{
			const int32 Position = Listed.Find(Candidate);
			ASSERT_GT(Position, Previous);
			Previous = Position;
		}
		for (UPrimitiveComponent* Other : Listed)
		{
			// Squares are compared, so no root is needed: radii 10 and 15 reach 25, and a squared
			// distance up to 625 counts as near. Of is at distance 0 from itself, so when listed
			// it has to be among its own candidates, unless bAnswerersOnly is set and it does not
			// answer.
			const float Reach = Of->Bounds.SphereRadius + Other->Bounds.SphereRadius;
			if ((Of->Bounds.Origin - Other->Bounds.Origin).SizeSquared() > Reach * Reach) continue;
			if (bAnswerersOnly && !Of->AnswersOverlap() && !Other->AnswersOverlap()) continue;
			EXPECT_TRUE(Candidates.Contains(Other)) << *Other->GetName();
		}
	}

	FSequence Random;
	TArray<UPrimitiveComponent*> Shapes;
};

TEST_F(WorldQueryIndexTest, TracesFindWhatAWalkOverEveryPrimitiveFinds)
{
	AddRandomShapes(300);
	ExpectTracesAsTheWalk(200);

	// Moved, hidden, switched off, removed and registered again after the index was built.
	for (int32 I = 0; I < 150; ++I)
	{
		// Shapes are drawn with repeats, and one may be changed while it is unregistered; it must
		// then be found by its latest state once it returns.
		UPrimitiveComponent* Shape = Shapes[Random.Below(Shapes.Num())];
		switch (I % 5)
		{
		case 0:
			Shape->SetWorldTransform(RandomTransform());
			break;
		case 1:
			Shape->AddWorldOffset(FVector(Random.Next(-5, 5), Random.Next(-5, 5), 0));
			break;
		case 2:
			Shape->SetHiddenInGame(!Shape->bHiddenInGame);
			break;
		case 3:
			Shape->SetCollisionEnabled(Shape->IsCollisionEnabled() ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryOnly);
			break;
		case 4:
			if (Shape->IsRegistered())
				Shape->UnregisterComponent();
			else
				Shape->RegisterComponent();
			break;
		}
		if (I % 10 == 9) ExpectTracesAsTheWalk(20);
	}
	AddRandomShapes(50);
	ExpectTracesAsTheWalk(200);
}

TEST_F(WorldQueryIndexTest, ExactTiesGoToThePrimitiveListedFirst)
{
	// Above the others, so that nothing else is in the way.
	const FTransform Place(FVector(100, 0, 2000));
	UPrimitiveComponent* First = AddShape(0, Place);
	UPrimitiveComponent* Second = AddShape(0, Place);
	// AddShape drew a size of its own for the second box; without the same extent the two would
	// not be met at equal times.
	Cast<UBoxComponent>(Second)->SetBoxExtent(Cast<UBoxComponent>(First)->GetUnscaledBoxExtent());
	// Many more below them, so the two do not share a leaf by chance.
	AddRandomShapes(200);
	const FVector Start(-1000, 0, 2000);
	const FVector End(1000, 0, 2000);
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), First);

	// Registered again, the first is listed after the second.
	First->UnregisterComponent();
	First->RegisterComponent();
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Second);

	// Every hit up to the first blocking one, equal times in list order.
	First->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
	TArray<FHitResult> Hits;
	ASSERT_TRUE(World->LineTraceMultiByChannel(Hits, Start, End, ECC_Visibility));
	// The second box is now listed first and blocks, so the first, met at the same time but later
	// in the list, is cut off although it overlaps.
	ASSERT_EQ(Hits.Num(), 1);
	EXPECT_EQ(Hits[0].GetComponent(), Second);
	// With the roles swapped, the overlap is listed before the block, so both are kept.
	Second->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
	First->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
	ASSERT_TRUE(World->LineTraceMultiByChannel(Hits, Start, End, ECC_Visibility));
	ASSERT_EQ(Hits.Num(), 2);
	EXPECT_EQ(Hits[0].GetComponent(), Second);
	EXPECT_FALSE(Hits[0].bBlockingHit);
	EXPECT_EQ(Hits[1].GetComponent(), First);
}

TEST_F(WorldQueryIndexTest, BoundsPastWhatAQueryTakesAreMetByNothingUntilTheyComeBack)
{
	AddRandomShapes(100);
	UBoxComponent* Endless = Cast<UBoxComponent>(AddShape(0, FTransform(FVector(0, 0, 50))));
	Endless->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
	const FVector Down(0, 0, -500);
	const float Infinity = std::numeric_limits<float>::infinity();
	for (const FVector& Extent : {FVector(Infinity), FVector(std::numeric_limits<float>::quiet_NaN()), FVector(1e19f, 1, 1)})
	{
		Endless->SetBoxExtent(Extent);
		FHitResult Hit;
		// The return value is not checked, as one of the random shapes may be hit here; only the
		// endless box must not be.
		World->LineTraceSingleByChannel(Hit, FVector(0, 0, 500), Down, ECC_Visibility);
		EXPECT_NE(Hit.GetComponent(), Endless) << Extent.X;
		TArray<UPrimitiveComponent*> Candidates;
		World->GetOverlapCandidates(Shapes[0], Candidates);
		EXPECT_FALSE(Candidates.Contains(Endless)) << Extent.X;
		// Asked the other way round, bounds like these have no candidates, not even the box
		// itself.
		World->GetOverlapCandidates(Endless, Candidates);
		EXPECT_EQ(Candidates.Num(), 0) << Extent.X;
	}
	Endless->SetBoxExtent(FVector(5000, 5000, 10));
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 500), Down, ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Endless);
}

TEST_F(WorldQueryIndexTest, SegmentsPastWhatAQueryTakesMeetNothing)
{
	AddRandomShapes(100);
	UBoxComponent* Wide = Cast<UBoxComponent>(AddShape(0, FTransform(FVector(0, 0, 0))));
	// A plate 10000 wide across the origin, so that a segment down through there would meet it if
	// it were accepted, and fail the checks below.
	Wide->SetBoxExtent(FVector(5000, 5000, 10));
	Wide->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();
	const struct
	{
		FVector Start;
		FVector End;
	} Segments[] = {
		{FVector(NaN, 0, 500), FVector(0, 0, -500)},
		{FVector(0, 0, 500), FVector(0, 0, -Infinity)},
		{FVector(0, 0, 2e18f), FVector(0, 0, -500)},
		// Each end within reach, the way between them not.
		{FVector(0, 0, 0.9e18f), FVector(0, 0, -0.9e18f)},
	};
	for (const auto& Segment : Segments)
	{
		FHitResult Hit;
		EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Segment.Start, Segment.End, ECC_Visibility)) << Segment.Start.Z;
		EXPECT_EQ(Hit.GetComponent(), nullptr);
		TArray<FHitResult> Hits;
		EXPECT_FALSE(World->LineTraceMultiByChannel(Hits, Segment.Start, Segment.End, ECC_Visibility));
		EXPECT_EQ(Hits.Num(), 0);
		EXPECT_FALSE(World->SweepSingleByChannel(Hit, Segment.Start, Segment.End, FQuat::Identity, ECC_Visibility, FCollisionShape()));
	}
	FHitResult Hit;
	// One far end is allowed as long as the length stays in range: about 0.9e18 is taken here,
	// while 1.8e18 was refused above.
	EXPECT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0.9e18f), FVector(0, 0, -500), ECC_Visibility));
}

TEST_F(WorldQueryIndexTest, OverlapCandidatesFollowMovesAndRemovals)
{
	AddRandomShapes(300);
	for (int32 I = 0; I < 20; ++I) ExpectOverlapCandidatesInListOrder(Shapes[I]);
	for (int32 I = 0; I < 300; ++I)
	{
		UPrimitiveComponent* Shape = Shapes[Random.Below(Shapes.Num())];
		if (I % 3 == 0 && Shape->IsRegistered())
			Shape->UnregisterComponent();
		else if (I % 3 == 0)
			Shape->RegisterComponent();
		else
			Shape->AddWorldOffset(FVector(Random.Next(-40, 40), Random.Next(-40, 40), Random.Next(-10, 10)));
		// Multiples of 15 are multiples of 3, so a check falls on a step that has just switched
		// the registration, and it runs only if the shape came back. An unregistered shape has no
		// place in the list to compare with.
		if (I % 15 == 0 && Shape->IsRegistered()) ExpectOverlapCandidatesInListOrder(Shape);
	}
}

TEST_F(WorldQueryIndexTest, PrimitivesMovedTwiceGrownOrAnsweringAnewBetweenQueriesAreMetWhereTheyEnded)
{
	AddRandomShapes(200);
	// One without extent yet, as a part whose geometry comes later.
	UBoxComponent* Empty = Cast<UBoxComponent>(AddShape(0, FTransform(FVector(10, 20, 0))));
	Empty->SetBoxExtent(FVector::ZeroVector);
	Shapes.Add(Empty);
	ExpectTracesAsTheWalk(10);
	// Moves that ask no overlap query: each shape moves twice before the next query of either tree.
	for (UPrimitiveComponent* Shape : Shapes) Shape->SetGenerateOverlapEvents(false);
	for (int32 Round = 0; Round < 3; ++Round)
	{
		for (int32 I = 0; I < Shapes.Num(); ++I)
		{
			UPrimitiveComponent* Shape = Shapes[I];
			Shape->AddWorldOffset(FVector(Random.Next(-60, 60), Random.Next(-60, 60), Random.Next(-20, 20)));
			Shape->AddWorldOffset(FVector(Random.Next(-60, 60), Random.Next(-60, 60), Random.Next(-20, 20)));
			const bool bAnswers = Shape->GetCollisionResponseToChannel(ECC_Visibility) == ECR_Overlap;
			// The modulus picks a different fifth of the shapes each round: 0, 5, 10 and so on in
			// the first, then 4, 9, 14. A response changed after the moves must count in the
			// partner query.
			if ((I + Round) % 5 == 0) Shape->SetCollisionResponseToChannel(ECC_Visibility, bAnswers ? ECR_Block : ECR_Overlap);
		}
		// The size changes after this round's moves, with no further move to announce it; the
		// queries below must still meet the box at its new size.
		if (Round == 1) Empty->SetBoxExtent(FVector(40.0f), false);
		for (int32 I = Round; I < Shapes.Num(); I += 9)
		{
			SCOPED_TRACE(I);
			ExpectOverlapPartnersInListOrder(Shapes[I]);
		}
		ExpectTracesAsTheWalk(30);
	}
}

TEST(DynamicBoxTreeTest, FindsWhatTouchesAcrossInsertsMovesAndRemovals)
{
	FSequence Random;
	FDynamicBoxTree Tree;
	auto RandomBox = [&Random]() {
		const FVector Centre(Random.Next(-100, 100), Random.Next(-100, 100), Random.Next(-100, 100));
		const FVector Half(Random.Next(0, 8), Random.Next(0, 8), Random.Next(0, 8));
		return FDynamicBoxTree::FBounds{Centre - Half, Centre + Half};
	};
	std::vector<FDynamicBoxTree::FBounds> Boxes;
	std::vector<int32> Items;
	for (int32 I = 0; I < 200; ++I)
	{
		Boxes.push_back(RandomBox());
		Items.push_back(I);
	}
	// Boxes holds the true bounds of each item and Leaves the handle the tree gave for it. A
	// removed item keeps its entry in Boxes, which Insert uses when it returns, and its handle is
	// then replaced.
	std::vector<int32> Leaves;
	Tree.Build(Boxes, Items, Leaves);
	std::vector<bool> Live(Boxes.size(), true);
	for (int32 Step = 0; Step < 2000; ++Step)
	{
		const int32 Item = Random.Below(static_cast<int32>(Boxes.size()));
		if (Step % 7 == 0)
		{
			if (Live[Item])
				Tree.Remove(Leaves[Item]);
			else
				Leaves[Item] = Tree.Insert(Boxes[Item], Item);
			Live[Item] = !Live[Item];
		}
		else if (Live[Item])
		{
			Boxes[Item] = RandomBox();
			Tree.Move(Leaves[Item], Boxes[Item]);
		}
		if (Step % 50 != 0) continue;
		const FDynamicBoxTree::FBounds Query = RandomBox();
		std::vector<bool> Seen(Boxes.size(), false);
		Tree.ForEachTouching(Query, [&Seen](int32 Found) { Seen[Found] = true; });
		for (size_t I = 0; I < Boxes.size(); ++I)
		{
			const bool bWanted = Live[I] && FDynamicBoxTree::Touch(Boxes[I], Query);
			// The tree may report a live item that does not quite touch, because Move can leave a
			// leaf wider than its box; such items are passed over. Live items that touch must be
			// found, and removed ones must not.
			if (!bWanted && Live[I]) continue;
			EXPECT_EQ(Seen[I], bWanted) << "item " << I << " step " << Step;
		}
	}
}

TEST(DynamicBoxTreeTest, AnItemMovedBackAndForthBetweenTwoPlacesKeepsItsLeaf)
{
	FDynamicBoxTree Tree;
	const FDynamicBoxTree::FBounds Other{FVector(300.0f, 0.0f, 0.0f), FVector(310.0f, 10.0f, 10.0f)};
	Tree.Insert(Other, 1);
	auto Lifted = [](float Z) { return FDynamicBoxTree::FBounds{FVector(0.0f, 0.0f, Z), FVector(10.0f, 10.0f, Z + 10.0f)}; };
	// The leaf starts at Z 10 to 20. The box at 0 to 10 does not fit, so Move returns true and
	// widens that box by the step of 10 both ways, to -10 to 20. This holds every place in the
	// loop, so Move returns false there.
	const int32 Leaf = Tree.Insert(Lifted(10.0f), 0);
	// The first step widens the leaf by as far again both ways: the way back and the next step fit.
	EXPECT_TRUE(Tree.Move(Leaf, Lifted(0.0f)));
	for (const float Z : {-10.0f, 0.0f, 10.0f, 0.0f, -10.0f})
	{
		EXPECT_FALSE(Tree.Move(Leaf, Lifted(Z))) << Z;
	}
	std::vector<int32> Found;
	Tree.ForEachTouching(Lifted(-10.0f), [&Found](int32 Item) { Found.push_back(Item); });
	EXPECT_EQ(Found, std::vector<int32>{0});
	// However far it jumped, a small leaf is widened by about two metres at most.
	EXPECT_TRUE(Tree.Move(Leaf, Lifted(10000.0f)));
	// Some 200 units around 10000 do not reach 10300, so the leaf has to change again; widening by
	// the whole jump of about 10000 would have held it.
	EXPECT_TRUE(Tree.Move(Leaf, Lifted(10300.0f)));
}
}
