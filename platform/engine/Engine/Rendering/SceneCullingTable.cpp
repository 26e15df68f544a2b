/*
 * Keeps flat arrays of the shown primitives, ready for culling, in step with a list of slots that
 * changes between frames. Slot edits store the new state and flag what changed; Update then either
 * patches the entries in place or makes them all again, and refreshes the boxes of flagged blocks
 * and their groups. Slots and entries refer to each other through SlotEntries and EntrySlots, and
 * entries must stay in slot order. RecordDraws reads the result, so it needs an Update after the
 * last slot edit.
 */
#include "Rendering/SceneCullingTable.h"

#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"

#include <algorithm>
#include <utility>

void FSceneCullingTable::Add(const FPrimitiveSceneProxy* Proxy)
{
	// Every per-slot array grows by one blank row first, because Set indexes all of them.
	SlotProxies.push_back(nullptr);
	SlotBounds.emplace_back();
	SlotEntries.push_back(INDEX_NONE);
	SlotChanged.push_back(0);
	SlotMovedOnly.push_back(0);
	Set(Num() - 1, Proxy);
}

void FSceneCullingTable::Set(int32 Slot, const FPrimitiveSceneProxy* Proxy)
{
	// A proxy that is hidden or draws nothing is stored as null, so from here on a null slot proxy
	// simply means that no entry is wanted.
	const bool bDraws = Proxy && !Proxy->DrawsNothing() && Proxy->IsShown(nullptr);
	SlotProxies[Slot] = bDraws ? Proxy : nullptr;
	if (bDraws) SlotBounds[Slot] = Proxy->GetBounds();
	MarkChanged(Slot);
	SlotMovedOnly[Slot] = 0;
	// Unshown at once: the list may close up over the slot before the next
	// Update, which then no longer finds the entry through it. Its draws go
	// at that Update (a record may still refer to them).
	const int32 Entry = SlotEntries[Slot];
	if (!bDraws && Entry != INDEX_NONE && EntrySlots[Entry] == Slot && EntryShown[Entry])
	{
		EntryShown[Entry] = 0;
		++NumUnshown;
		BlockChanged[Entry / EntriesPerBlock] = 1;
	}
}

void FSceneCullingTable::SetMoved(int32 Slot, const FPrimitiveSceneProxy* Proxy)
{
	// Read before Set, which flags the slot and clears the moved-only mark. A slot that got a new
	// proxy and then moved has the flag set but not the mark, so its draws are made afresh.
	const bool bOnlyMoved = !SlotChanged[Slot] || SlotMovedOnly[Slot];
	Set(Slot, Proxy);
	SlotMovedOnly[Slot] = bOnlyMoved ? 1 : 0;
}

void FSceneCullingTable::MarkChanged(int32 Slot)
{
	// The flag keeps a slot from being listed again on each further edit.
	if (SlotChanged[Slot]) return;
	SlotChanged[Slot] = 1;
	ChangedSlots.push_back(Slot);
}

void FSceneCullingTable::Move(int32 From, int32 To)
{
	// The list closes up in order: the entries' order stays.
	SlotProxies[To] = SlotProxies[From];
	SlotBounds[To] = SlotBounds[From];
	SlotEntries[To] = SlotEntries[From];
	SlotMovedOnly[To] = SlotMovedOnly[From];
	// The entry now points back at To, while From still names the same entry until it is
	// overwritten or cut off. That is why other code checks EntrySlots before trusting a slot's
	// entry.
	if (SlotEntries[To] != INDEX_NONE) EntrySlots[SlotEntries[To]] = To;
	if (SlotChanged[From])
		MarkChanged(To);
	else
		SlotChanged[To] = 0;
}

void FSceneCullingTable::SetNum(int32 Num)
{
	for (int32 Slot = Num; Slot < this->Num(); ++Slot)
	{
		const int32 Entry = SlotEntries[Slot];
		// A slot cut off while its shown entry still points back to it would leave that entry
		// drawn with no owner. Slots that were moved down or set to null first do not trigger
		// this.
		if (Entry != INDEX_NONE && EntrySlots[Entry] == Slot && EntryShown[Entry]) bNeedsRebuild = true;
	}
	SlotProxies.resize(Num);
	SlotBounds.resize(Num);
	SlotEntries.resize(Num, INDEX_NONE);
	SlotChanged.resize(Num, 0);
	SlotMovedOnly.resize(Num, 0);
}

void FSceneCullingTable::Reset()
{
	*this = FSceneCullingTable();
}

void FSceneCullingTable::Update(bool bKeepDraws, uint32 Epoch)
{
	// Stale means that every kept draw is out of date, not only those of changed slots.
	const bool bAllStale = bKeepDraws != bDrawsKept || Epoch != KeptEpoch;
	bDrawsKept = bKeepDraws;
	KeptEpoch = Epoch;
	// The order matters: ApplyChangedSlots is skipped when a rebuild is due anyway, and NumUnshown
	// is read after it has updated the count. With 1000 entries the limit is 1000 / 4 + 64 = 314,
	// so the 315th unshown entry causes a rebuild.
	if (bNeedsRebuild || !ApplyChangedSlots(bAllStale) || NumUnshown > NumEntries() / 4 + 64)
	{
		Rebuild(bAllStale);
	}
	else
	{
		if (bAllStale)
		{
			// ApplyChangedSlots leaves the draws alone when all are stale, so each shown entry has
			// them made just once, here.
			for (int32 Entry = 0; Entry < NumEntries(); ++Entry)
			{
				if (EntryShown[Entry]) EntryDraws[Entry] = MakeDraws(EntryProxies[Entry]);
			}
		}
		UpdateChangedBoxes();
	}
	for (const int32 Slot : ChangedSlots)
	{
		// A listed slot may have been cut off by SetNum since, and then has no flags to clear.
		if (Slot >= Num()) continue;
		SlotChanged[Slot] = 0;
		SlotMovedOnly[Slot] = 0;
	}
	ChangedSlots.clear();
	bNeedsRebuild = false;
}

FKeptMeshDraws FSceneCullingTable::MakeDraws(const FPrimitiveSceneProxy* Proxy) const
{
	return bDrawsKept ? StandIn::MakeKeptMeshDraws(*Proxy) : FKeptMeshDraws();
}

bool FSceneCullingTable::FollowMove(FKeptMeshDraws& Draws, const FPrimitiveSceneProxy& Proxy)
{
	if (!Draws.bKept || !Proxy.KeptDrawsFollowMoves()) return false;
	for (FMeshBatch& Batch : Draws.Batches)
	{
		// A move can mirror the primitive, which flips the winding of its triangles, so the
		// culling side is read again along with the uniform buffer.
		Batch.ReverseCulling = Proxy.IsLocalToWorldDeterminantNegative();
		for (FMeshBatchElement& Element : Batch.Elements) Element.PrimitiveUniformBuffer = Proxy.GetUniformBuffer();
	}
	return true;
}

bool FSceneCullingTable::ApplyChangedSlots(bool bAllStale)
{
	// First whether the changes fit: a slot gaining an entry must come after the last one.
	std::vector<int32> Added;
	for (const int32 Slot : ChangedSlots)
	{
		if (Slot < Num() && SlotChanged[Slot] && SlotProxies[Slot] && SlotEntries[Slot] == INDEX_NONE) Added.push_back(Slot);
	}
	if (!Added.empty())
	{
		// A slot may be listed twice (changed again after its flag moved on with the list closing up).
		std::sort(Added.begin(), Added.end());
		Added.erase(std::unique(Added.begin(), Added.end()), Added.end());
		// The last entry whose slot still leads to it (one whose primitive left
		// the list, which then closed up, has no slot).
		int32 Last = NumEntries() - 1;
		while (Last >= 0 && !(EntrySlots[Last] < Num() && SlotEntries[EntrySlots[Last]] == Last)) --Last;
		// New entries can only go at the end. If the last linked entry belongs to slot 9, a new
		// one for slot 10 can be appended, but one for slot 5 would break the slot order and
		// forces a rebuild.
		if (Last >= 0 && EntrySlots[Last] >= Added.front()) return false;
	}
	for (const int32 Slot : ChangedSlots)
	{
		if (Slot >= Num() || !SlotChanged[Slot]) continue;
		const int32 Entry = SlotEntries[Slot];
		// A slot without an entry either needs none or is in Added, which is handled below.
		if (Entry == INDEX_NONE) continue;
		BlockChanged[Entry / EntriesPerBlock] = 1;
		if (!SlotProxies[Slot])
		{
			// Set may already have hidden the entry and counted it, so it is counted only if still
			// shown.
			if (EntryShown[Entry]) ++NumUnshown;
			EntryShown[Entry] = 0;
			EntryDraws[Entry] = FKeptMeshDraws();
			continue;
		}
		// The entry's draws were made for this very proxy, which only moved since.
		const bool bMoved = SlotMovedOnly[Slot] && EntryShown[Entry] && EntryProxies[Entry] == SlotProxies[Slot];
		// A hidden entry whose slot has a proxy again is reused in place, which keeps the order
		// and takes it off the count.
		if (!EntryShown[Entry]) --NumUnshown;
		EntryShown[Entry] = 1;
		EntryBounds[Entry] = SlotBounds[Slot];
		EntryProxies[Entry] = SlotProxies[Slot];
		if (!bAllStale && !(bMoved && FollowMove(EntryDraws[Entry], *SlotProxies[Slot]))) EntryDraws[Entry] = MakeDraws(SlotProxies[Slot]);
	}
	for (const int32 Slot : Added)
	{
		AddEntry(Slot, bAllStale ? FKeptMeshDraws() : MakeDraws(SlotProxies[Slot]));
		// AddEntry may have opened a new block, so the flags must grow to match before the last
		// one is set.
		BlockChanged.resize(NumBlocks(), 0);
		BlockChanged[(NumEntries() - 1) / EntriesPerBlock] = 1;
	}
	return true;
}

void FSceneCullingTable::AddEntry(int32 Slot, FKeptMeshDraws&& Draws)
{
	SlotEntries[Slot] = NumEntries();
	EntryBounds.push_back(SlotBounds[Slot]);
	EntryProxies.push_back(SlotProxies[Slot]);
	EntryShown.push_back(1);
	EntrySlots.push_back(Slot);
	EntryDraws.push_back(std::move(Draws));
	// Rounded up, so a partly filled block counts: 65 entries give (65 + 63) / 64 = 2 blocks.
	const int32 Blocks = (NumEntries() + EntriesPerBlock - 1) / EntriesPerBlock;
	BlockBoxes.resize(Blocks);
}

void FSceneCullingTable::Rebuild(bool bAllStale)
{
	// Set aside so that draws can be carried over by old entry number while the new arrays fill.
	std::vector<FKeptMeshDraws> OldDraws = std::move(EntryDraws);
	std::vector<uint8> OldShown = std::move(EntryShown);
	EntryBounds.clear();
	EntryProxies.clear();
	EntryShown.clear();
	EntryDraws.clear();
	EntrySlots.clear();
	BlockBoxes.clear();
	NumUnshown = 0;
	for (int32 Slot = 0; Slot < Num(); ++Slot)
	{
		// Read first, because AddEntry overwrites it with the new entry number.
		const int32 Old = SlotEntries[Slot];
		if (!SlotProxies[Slot])
		{
			SlotEntries[Slot] = INDEX_NONE;
			continue;
		}
		// Draws carry over only for an unchanged slot whose old entry was shown; a hidden entry
		// may have had its draws dropped.
		const bool bKeep = !bAllStale && !SlotChanged[Slot] && Old != INDEX_NONE && Old < static_cast<int32>(OldDraws.size()) && OldShown[Old];
		AddEntry(Slot, bKeep ? std::move(OldDraws[Old]) : MakeDraws(SlotProxies[Slot]));
	}
	// Entries have been renumbered, so no earlier box can be relied on.
	BlockChanged.assign(NumBlocks(), 1);
	UpdateChangedBoxes();
}

void FSceneCullingTable::UpdateChangedBoxes()
{
	GroupBoxes.resize((NumBlocks() + BlocksPerGroup - 1) / BlocksPerGroup);
	for (int32 Group = 0; Group < NumGroups(); ++Group)
	{
		bool bChanged = false;
		const int32 Last = FMath::Min((Group + 1) * BlocksPerGroup, NumBlocks());
		for (int32 Block = Group * BlocksPerGroup; Block < Last; ++Block)
		{
			if (!BlockChanged[Block]) continue;
			UpdateBlock(Block);
			BlockChanged[Block] = 0;
			bChanged = true;
		}
		// Runs after the group's blocks are done, since it reads their boxes.
		if (bChanged) UpdateGroup(Group);
	}
}

void FSceneCullingTable::UpdateGroup(int32 Group)
{
	const int32 First = Group * BlocksPerGroup;
	const int32 Last = FMath::Min(First + BlocksPerGroup, NumBlocks());
	// Starts from a real box instead of an empty one; the rounded-up group count ensures that each
	// group has at least one block.
	FDynamicBoxTree::FBounds Box = BlockBoxes[First];
	for (int32 Block = First + 1; Block < Last; ++Block)
	{
		Box.Min = Box.Min.ComponentMin(BlockBoxes[Block].Min);
		Box.Max = Box.Max.ComponentMax(BlockBoxes[Block].Max);
	}
	GroupBoxes[Group] = Box;
}

void FSceneCullingTable::UpdateBlock(int32 Block)
{
	const int32 First = Block * EntriesPerBlock;
	// The last block may be partly filled. Hidden entries are included too, which can make the box
	// larger than what is drawn but not smaller.
	const int32 Last = FMath::Min(First + EntriesPerBlock, NumEntries());
	FDynamicBoxTree::FBounds Box{EntryBounds[First].Origin - EntryBounds[First].BoxExtent, EntryBounds[First].Origin + EntryBounds[First].BoxExtent};
	for (int32 Entry = First + 1; Entry < Last; ++Entry)
	{
		const FBoxSphereBounds& Bounds = EntryBounds[Entry];
		Box.Min = Box.Min.ComponentMin(Bounds.Origin - Bounds.BoxExtent);
		Box.Max = Box.Max.ComponentMax(Bounds.Origin + Bounds.BoxExtent);
	}
	BlockBoxes[Block] = Box;
}

void FSceneCullingTable::RecordDraws(const TArray<int32>& Entries, const FSceneViewFamily& Family, FMeshElementCollector& Collector) const
{
	const bool bOneView = Family.Views.Num() == 1;
	for (const int32 Entry : Entries)
	{
		const FPrimitiveSceneProxy* Proxy = EntryProxies[Entry];
		const FKeptMeshDraws& Draws = EntryDraws[Entry];
		// Kept draws are recorded for view 0 only, so a family with several views gathers its
		// elements afresh, as does a proxy without kept draws.
		if (!bOneView || !Draws.bKept)
		{
			StandIn::GatherDynamicMeshElements(*Proxy, Family, Collector);
			continue;
		}
		Collector.SetPrimitive(Proxy);
		for (const FMeshBatch& Batch : Draws.Batches) Collector.AddKeptMesh(0, Batch);
		Collector.AddRejected(Draws.NumRejected);
	}
	Collector.SetPrimitive(nullptr);
}
