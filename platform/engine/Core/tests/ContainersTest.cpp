/*
 * Exercises the engine's containers, shared pointers and large-table allocator through their
 * public calls. Small cases pin down single rules, such as key case, insertion order, element ids
 * and removal counts, with expected values written out. Larger ones drive growth and many
 * removals, and one compares the maps with plain vectors put through the same operations. The
 * tests share no state, so they can run in any order.
 */
#include "CoreMinimal.h"
#include "HAL/LargeTableAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

TEST(MapTest, KeysIgnoreCaseAndReAddReplacesKeyAndValueInPlace)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("Alpha"), 1);
	Map.Add(TEXT("Beta"), 2);
	Map.Add(TEXT("Gamma"), 3);
	// Equal to "Beta" without regard to case, so this replaces the second entry and the count
	// stays at 3.
	Map.Add(TEXT("BETA"), 20);

	ASSERT_EQ(Map.Num(), 3);
	TArray<FString> Keys;
	Map.GetKeys(Keys);
	ASSERT_EQ(Keys.Num(), 3);
	EXPECT_TRUE(Keys[0].Equals(TEXT("Alpha")));
	EXPECT_TRUE(Keys[1].Equals(TEXT("BETA"))) << "the later spelling replaces the key text";
	EXPECT_TRUE(Keys[2].Equals(TEXT("Gamma")));
	ASSERT_NE(Map.Find(TEXT("beta")), nullptr);
	EXPECT_EQ(*Map.Find(TEXT("beta")), 20);
	// FindRef gives a default value, 0 here, for a key that is absent.
	EXPECT_EQ(Map.FindRef(TEXT("missing")), 0);
}

TEST(MapTest, RemovalKeepsTheOrderOfTheRestAndLookUpsStayValid)
{
	TMap<FString, int32> Map;
	for (int32 I = 0; I < 100; ++I) Map.Add(FString::Printf(TEXT("Key%d"), I), I);
	EXPECT_EQ(Map.Remove(TEXT("KEY10")), 1);
	EXPECT_EQ(Map.Remove(TEXT("Key10")), 0);
	// The key was removed, so it comes back as a new entry at the end, not in its old place.
	Map.Add(TEXT("Key10"), 1000);

	TArray<int32> Values;
	Map.GenerateValueArray(Values);
	ASSERT_EQ(Values.Num(), 100);
	EXPECT_EQ(Values[9], 9);
	// With Key10 gone, 11 moves up to position 10, and the re-added 1000 is last.
	EXPECT_EQ(Values[10], 11);
	EXPECT_EQ(Values.Last(), 1000);
	for (int32 I = 0; I < 100; ++I) EXPECT_EQ(Map.FindChecked(FString::Printf(TEXT("key%d"), I)), I == 10 ? 1000 : I);
}

TEST(MapTest, EmptyStringIsAnOrdinaryKey)
{
	TMap<FString, FString> Map;
	Map.Add(TEXT(""), TEXT("root"));
	ASSERT_NE(Map.Find(FString()), nullptr);
	EXPECT_TRUE(Map.Find(FString())->Equals(TEXT("root")));
}

namespace
{
struct FNamedValue
{
	FString Name;
	int32 Value = 0;
};
// Tells the set to hash and compare Name alone; Value plays no part in whether two elements are
// the same.
struct FByName : BaseKeyFuncs<FNamedValue, FString>
{
	static const FString& GetSetKey(const FNamedValue& Element) { return Element.Name; }
};
}

TEST(SetTest, KeyFuncsKeyElementsByAMemberAndIdsStayPut)
{
	TSet<FNamedValue, FByName> Set;
	const FSetElementId A = Set.Add(FNamedValue{TEXT("Alpha"), 1});
	const FSetElementId B = Set.Add(FNamedValue{TEXT("Beta"), 2});
	// Re-adding a key (in any case) replaces the element at the same id.
	EXPECT_EQ(Set.Add(FNamedValue{TEXT("ALPHA"), 10}), A);
	EXPECT_EQ(Set.Num(), 2);
	EXPECT_TRUE(Set[A].Name.Equals(TEXT("ALPHA")));
	EXPECT_EQ(Set[A].Value, 10);
	EXPECT_EQ(Set.FindId(TEXT("beta")), B);
	ASSERT_NE(Set.Find(TEXT("alpha")), nullptr);
	EXPECT_EQ(Set.Find(TEXT("alpha"))->Value, 10);
	// A missing key gives an invalid id from FindId and null from Find.
	EXPECT_FALSE(Set.FindId(TEXT("Gamma")).IsValidId());
	EXPECT_EQ(Set.Find(TEXT("Gamma")), nullptr);
}

TEST(MapTest, ReservingKeepsWhatIsThereAndWhatComes)
{
	// Reserved before anything, between additions and below the size.
	for (const int32 ReserveAt : {0, 3, 40})
	{
		TMap<FString, int32> Map;
		for (int32 I = 0; I < 40; ++I)
		{
			if (I == ReserveAt) Map.Reserve(1000);
			Map.Add(FString::FromInt(I), I);
		}
		// The loop ends at 39, so the case of 40 reserves here, asking for room for 10 when 40 are
		// present; no element may be lost.
		if (ReserveAt == 40) Map.Reserve(10);
		ASSERT_EQ(Map.Num(), 40) << ReserveAt;
		for (int32 I = 0; I < 40; ++I) EXPECT_EQ(Map.FindRef(FString::FromInt(I)), I) << ReserveAt;
		EXPECT_EQ(Map.Find(TEXT("40")), nullptr);
		// Iteration must also follow the order of addition, 0 to 39.
		int32 Expected = 0;
		for (const auto& Pair : Map) EXPECT_EQ(Pair.Value, Expected++);
	}
}

TEST(SetTest, KeepsInsertionOrderAndIgnoresRepeats)
{
	TSet<int32> Set;
	// The second 3 neither adds an element nor moves the first, which leaves 5, 3, 9, 1.
	for (int32 V : {5, 3, 9, 3, 1}) Set.Add(V);
	EXPECT_EQ(Set.Num(), 4);
	EXPECT_EQ(Set.Array(), (TArray<int32>{5, 3, 9, 1}));
	Set.Remove(3);
	EXPECT_EQ(Set.Array(), (TArray<int32>{5, 9, 1}));
	EXPECT_FALSE(Set.Contains(3));
}

TEST(MultiMapTest, HoldsRepeatedPairsInInsertionOrder)
{
	int A = 0, B = 0;
	TMultiMap<int*, int32> Map;
	Map.Add(&A, 1);
	Map.Add(&B, 2);
	Map.Add(&A, 3);
	// The same pair again: a multimap keeps it as a further entry.
	Map.Add(&A, 1);

	TArray<int32> Found;
	Map.MultiFind(&A, Found);
	EXPECT_EQ(Found, (TArray<int32>{1, 3, 1}));
	EXPECT_EQ(Map.Num(&A), 3);
	// Removes both (&A, 1) pairs and leaves (&B, 2) and (&A, 3), hence the count of 2 below.
	EXPECT_EQ(Map.Remove(&A, 1), 2);
	EXPECT_EQ(Map.Num(), 2);
	EXPECT_EQ(Map.Remove(&A), 1);
	EXPECT_FALSE(Map.Contains(&A));
	EXPECT_TRUE(Map.Contains(&B));
}

TEST(ArrayTest, RemovalsKeepOrderOrSwapAsAsked)
{
	TArray<int32> Array{1, 2, 3, 2, 4};
	EXPECT_EQ(Array.Remove(2), 2);
	EXPECT_EQ(Array, (TArray<int32>{1, 3, 4}));
	Array = {1, 2, 3, 4, 5};
	// Removes the 2 and the 3 and fills the gap from the end, giving 1, 4, 5.
	Array.RemoveAtSwap(1, 2);
	EXPECT_EQ(Array, (TArray<int32>{1, 4, 5}));
	// 5 is already there, so its index is returned and nothing is added.
	EXPECT_EQ(Array.AddUnique(5), 2);
	EXPECT_EQ(Array.Find(7), INDEX_NONE);
}

TEST(SharedPointerTest, WeakPointerExpiresWithTheLastOwner)
{
	struct FBase
	{
		virtual ~FBase() = default;
	};
	struct FDerived : FBase
	{
	};
	TSharedPtr<FBase> Owner = MakeShareable(new FDerived());
	TWeakPtr<FBase> Weak(Owner);
	TSharedPtr<FDerived> Derived = StaticCastSharedPtr<FDerived>(Weak.Pin());
	// Owner and Derived; the temporary made by Pin was gone at the end of the previous statement.
	EXPECT_EQ(Owner.GetSharedReferenceCount(), 2);
	Derived.Reset();
	Owner.Reset();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Weak.Pin().IsValid());
}

TEST(LargeTableAllocatorTest, LargeTablesStartOnAHugePageAndSmallOnesAreOrdinary)
{
	StandIn::TLargeTableAllocator<uint64> Allocator;
	// The sizes are 8 bytes, 8000 bytes, 4 MiB, and 5 MiB plus 24 bytes, the last so that the size
	// is not a round number.
	for (const std::size_t Count : {std::size_t(1), std::size_t(1000), std::size_t(1) << 19, (std::size_t(5) << 20) / 8 + 3})
	{
		uint64* Memory = Allocator.allocate(Count);
		ASSERT_NE(Memory, nullptr);
		if (Count * sizeof(uint64) >= 2 * StandIn::HugePageBytes)
		{
			EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Memory) % StandIn::HugePageBytes, 0u) << Count;
		}
		// Every page of it can be written and keeps what was written.
		for (std::size_t I = 0; I < Count; I += 512) Memory[I] = I;
		// The steps of 512 elements, 4096 bytes, can miss the end: for 1000 elements they touch 0
		// and 512, so the last one is written by itself.
		Memory[Count - 1] = Count - 1;
		for (std::size_t I = 0; I < Count; I += 512) EXPECT_EQ(Memory[I], I);
		EXPECT_EQ(Memory[Count - 1], Count - 1);
		Allocator.deallocate(Memory, Count);
	}
}

TEST(SetTest, AnIndexLargerThanAHugePageFindsEveryElementAcrossGrowth)
{
	TSet<int32> Set;
	constexpr int32 Count = 700000; // slots well past two huge pages
	for (int32 I = 0; I < Count; ++I) Set.Add(I * 7);
	ASSERT_EQ(Set.Num(), Count);
	for (int32 I = 0; I < Count; I += 997)
	{
		EXPECT_TRUE(Set.Contains(I * 7));
		// One more than a multiple of 7 was never added, so the search must end without a match.
		EXPECT_FALSE(Set.Contains(I * 7 + 1));
	}
}

// Removals leave holes that close later: against a plain list of the same
// operations, order, look-ups, counts and re-adds stay right through many
// removals, re-adds and the growth and closing in between.
TEST(MapTest, ManyRemovalsAndReAddsMatchAListOfTheSameOperations)
{
	TMap<int32, int32> Map;
	TMultiMap<int32, int32> Multi;
	std::vector<std::pair<int32, int32>> Expected;
	std::vector<std::pair<int32, int32>> ExpectedMulti;
	// A fixed seed makes each run repeat the same operations, so a failure can be reproduced.
	uint32 Random = 12345;
	const auto Next = [&Random](uint32 Range) {
		Random = Random * 1103515245u + 12345u;
		// Drops the low 8 bits, which repeat with short periods in a generator of this kind.
		return static_cast<int32>((Random >> 8) % Range);
	};
	for (int32 Step = 0; Step < 20000; ++Step)
	{
		const int32 Key = Next(300);
		// Looked up before either branch changes Expected, so it tells whether the key was present
		// before this step.
		const auto Found = std::find_if(Expected.begin(), Expected.end(), [Key](const auto& Pair) { return Pair.first == Key; });
		// About one step in three removes; the others add, so both maps keep refilling.
		if (Next(3) == 0)
		{
			EXPECT_EQ(Map.Remove(Key), Found == Expected.end() ? 0 : 1);
			if (Found != Expected.end()) Expected.erase(Found);
			const int32 Before = static_cast<int32>(ExpectedMulti.size());
			ExpectedMulti.erase(std::remove_if(ExpectedMulti.begin(), ExpectedMulti.end(), [Key](const auto& Pair) { return Pair.first == Key; }),
				ExpectedMulti.end());
			// Removing by key must report how many pairs went, which is how much the model shrank.
			EXPECT_EQ(Multi.Remove(Key), Before - static_cast<int32>(ExpectedMulti.size()));
		}
		else
		{
			Map.Add(Key, Step);
			// Mirrors Map.Add: a present key keeps its place and takes the new value, a new one
			// goes to the end. The multimap's model below appends every time.
			if (Found != Expected.end())
				Found->second = Step;
			else
				Expected.emplace_back(Key, Step);
			Multi.Add(Key, Step);
			ExpectedMulti.emplace_back(Key, Step);
		}
		// The full comparison is slow, so it runs at steps 0, 997, 1994 and so on up to 19940, 21
		// times in all.
		if (Step % 997 != 0) continue;
		ASSERT_EQ(Map.Num(), static_cast<int32>(Expected.size()));
		ASSERT_EQ(Multi.Num(), static_cast<int32>(ExpectedMulti.size()));
		std::vector<std::pair<int32, int32>> Listed, ListedMulti;
		for (const auto& Pair : Map) Listed.emplace_back(Pair.Key, Pair.Value);
		for (const auto& Pair : Multi) ListedMulti.emplace_back(Pair.Key, Pair.Value);
		// Comparing the lists as sequences checks the order as well as the contents.
		EXPECT_EQ(Listed, Expected);
		EXPECT_EQ(ListedMulti, ExpectedMulti);
		// Covers every key Next(300) can give, so absent keys are looked up too.
		for (int32 Probe = 0; Probe < 300; ++Probe)
		{
			const auto Model = std::find_if(Expected.begin(), Expected.end(), [Probe](const auto& Pair) { return Pair.first == Probe; });
			const int32* Value = Map.Find(Probe);
			// Stops the test on a mismatch, so Model is a real element when it is read below.
			ASSERT_EQ(Value != nullptr, Model != Expected.end()) << Probe;
			if (Value)
			{
				EXPECT_EQ(*Value, Model->second);
			}
		}
	}
}

TEST(SetTest, IdsOfAddedElementsReadBackAfterRemovalsElsewhere)
{
	TSet<int32> Set;
	for (int32 I = 0; I < 10; ++I) Set.Add(I);
	// Takes out 0, 2, 4, 6 and 8, leaving holes between the odd numbers.
	for (int32 I = 0; I < 10; I += 2) Set.Remove(I);
	const FSetElementId Id = Set.Add(42);
	// The id returned by Add must lead to the new element, whatever the set did with the holes.
	EXPECT_EQ(Set[Id], 42);
	EXPECT_EQ(Set[Set.FindId(7)], 7);
	EXPECT_EQ(Set.Array(), (TArray<int32>{1, 3, 5, 7, 9, 42}));
	EXPECT_FALSE(Set.FindId(4).IsValidId());
}
