/*
 * Drives a culling table through pseudo-random changes beside a plain list with the same slots,
 * and compares the two after each round. Each change goes to List and to Table under the same slot
 * number, and Check relies on that pairing. The draws, positions and proxies come from state held
 * in the fixture, so adding or removing one draw alters the changes that follow it.
 */
#include "Rendering/PrimitiveSceneProxy.h"
#include "Rendering/SceneCullingTable.h"
#include "Rendering/ViewCulling.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The table changed the way the world changes it (primitives listed,
// their proxies made, moved, released, primitives gone and the list closed
// up), against the list it mirrors: after every update the entries shown
// are the list's proxies in order, and culling them gives what testing
// each of the list's proxies gives.
class SceneCullingTableTest : public ::testing::Test
{
protected:
	struct FListed
	{
		// False marks a slot that is gone but still takes up its place until CloseUp. A listed
		// slot with a null Proxy is only hidden and keeps its place.
		bool bListed = true;
		const FPrimitiveSceneProxy* Proxy = nullptr;
	};

	uint32 Next(uint32 Range)
	{
		// A linear congruential step modulo 2^64 from a fixed seed. The result is taken from the
		// top 31 bits, since the low bits of such a generator repeat quickly. Range must not be 0.
		State = State * 6364136223846793005ull + 1442695040888963407ull;
		return static_cast<uint32>(State >> 33) % Range;
	}

	const FPrimitiveSceneProxy* NewProxy()
	{
		Proxies.push_back(std::make_unique<FPrimitiveSceneProxy>(nullptr));
		Place(*Proxies.back());
		return Proxies.back().get();
	}

	void Place(FPrimitiveSceneProxy& Proxy)
	{
		const FVector Centre(static_cast<float>(Next(2000)) - 1000.0f, static_cast<float>(Next(2000)) - 1000.0f, static_cast<float>(Next(200)));
		const FBoxSphereBounds Bounds(Centre, FVector(static_cast<float>(Next(30))), 30.0f);
		Proxy.SetTransform(FTranslationMatrix(Centre), Bounds, Bounds);
	}

	void CloseUp()
	{
		// To never passes From, so a slot is read before it can be overwritten and the order is
		// kept. With slot 1 of three gone, slot 2 moves to 1 and both sizes become 2. The table is
		// cut only after the moves.
		int32 To = 0;
		for (int32 From = 0; From < static_cast<int32>(List.size()); ++From)
		{
			if (!List[From].bListed) continue;
			List[To] = List[From];
			Table.Move(From, To);
			++To;
		}
		List.resize(To);
		Table.SetNum(To);
	}

	void Check(const FFrameCulling& View)
	{
		Table.Update(false, 0);
		std::vector<const FPrimitiveSceneProxy*> Expected;
		std::vector<const FPrimitiveSceneProxy*> ExpectedSeen;
		for (const FListed& Listed : List)
		{
			if (!Listed.bListed || !Listed.Proxy) continue;
			Expected.push_back(Listed.Proxy);
			if (View.IsSeen(Listed.Proxy->GetBounds())) ExpectedSeen.push_back(Listed.Proxy);
		}
		std::vector<const FPrimitiveSceneProxy*> Shown;
		for (int32 Entry = 0; Entry < Table.NumEntries(); ++Entry)
		{
			if (!Table.IsEntryShown(Entry)) continue;
			Shown.push_back(Table.GetEntryProxy(Entry));
			EXPECT_EQ(Table.GetEntryBounds(Entry).Origin, Table.GetEntryProxy(Entry)->GetBounds().Origin);
		}
		EXPECT_EQ(Shown, Expected);
		TArray<int32> Seen;
		View.GatherSeenInTable(Table, Seen);
		std::vector<const FPrimitiveSceneProxy*> SeenProxies;
		for (const int32 Entry : Seen) SeenProxies.push_back(Table.GetEntryProxy(Entry));
		EXPECT_EQ(SeenProxies, ExpectedSeen);
	}

	uint64 State = 4242;
	// Owns the proxies until the test ends, released ones too, so the raw pointers in List and
	// Table stay valid and no address is used twice.
	std::vector<std::unique_ptr<FPrimitiveSceneProxy>> Proxies;
	std::vector<FListed> List;
	FSceneCullingTable Table;
};

TEST_F(SceneCullingTableTest, ChangesMadeInPlaceGiveTheListsProxiesInOrder)
{
	const FFrameCulling Views[] = {
		FFrameCulling::ForCamera(FVector(-1500.0f, 0.0f, 50.0f), FRotator::ZeroRotator, 60.0f, 1.0f, false),
		FFrameCulling::ForCamera(FVector(0.0f, 0.0f, 2000.0f), FRotator(-90.0f, 0.0f, 0.0f), 90.0f, 1.5f, true),
		FFrameCulling::ForCamera(FVector(1200.0f, 1200.0f, 50.0f), FRotator(0.0f, 225.0f, 0.0f), 30.0f, 1.0f, false),
	};
	for (int32 Index = 0; Index < 3000; ++Index)
	{
		List.push_back({true, Next(5) == 0 ? nullptr : NewProxy()});
		Table.Add(List.back().Proxy);
	}
	Check(Views[0]);
	for (int32 Round = 0; Round < 60; ++Round)
	{
		SCOPED_TRACE(Round);
		// Views[0] follows the rounds of 400 changes, the other two views the rounds of 5.
		const int32 Changes = Round % 3 == 0 ? 400 : 5;
		for (int32 Change = 0; Change < Changes; ++Change)
		{
			const int32 Slot = static_cast<int32>(Next(static_cast<uint32>(List.size())));
			// Adding to List or closing it up can invalidate this reference, so those cases do not
			// use it afterwards.
			FListed& Listed = List[Slot];
			if (!Listed.bListed) continue;
			switch (Next(6))
			{
			case 0:
				// Hidden or shown again: the proxy released or made anew.
				Listed.Proxy = Listed.Proxy ? nullptr : NewProxy();
				Table.Set(Slot, Listed.Proxy);
				break;
			case 1:
				if (Listed.Proxy)
				{
					// Moved in place.
					Place(const_cast<FPrimitiveSceneProxy&>(*Listed.Proxy));
					Table.Set(Slot, Listed.Proxy);
				}
				break;
			case 2:
				// Gone from the list.
				Listed = {false, nullptr};
				Table.Set(Slot, nullptr);
				break;
			case 3:
				List.push_back({true, NewProxy()});
				Table.Add(List.back().Proxy);
				break;
			case 4:
				// Made again.
				if (Listed.Proxy) Listed.Proxy = NewProxy();
				Table.Set(Slot, Listed.Proxy);
				break;
			default:
				if (Next(4) == 0) CloseUp();
				break;
			}
		}
		Check(Views[Round % 3]);
	}
}
}
