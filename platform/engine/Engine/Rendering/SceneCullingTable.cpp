#include "Rendering/SceneCullingTable.h"

#include "Rendering/MeshElementCollector.h"
#include "Rendering/PrimitiveSceneProxy.h"

#include <utility>

void FSceneCullingTable::Add(const FPrimitiveSceneProxy* Proxy)
{
	SlotProxies.push_back(nullptr);
	SlotBounds.emplace_back();
	SlotEntries.push_back(INDEX_NONE);
	SlotChanged.push_back(0);
	Set(Num() - 1, Proxy);
}

void FSceneCullingTable::Set(int32 Slot, const FPrimitiveSceneProxy* Proxy)
{
	const bool bDraws = Proxy && !Proxy->DrawsNothing() && Proxy->IsShown(nullptr);
	if (bDraws != (SlotProxies[Slot] != nullptr)) bEntriesChanged = true;
	SlotProxies[Slot] = bDraws ? Proxy : nullptr;
	if (bDraws) SlotBounds[Slot] = Proxy->GetBounds();
	MarkChanged(Slot);
}

void FSceneCullingTable::MarkChanged(int32 Slot)
{
	if (SlotChanged[Slot]) return;
	SlotChanged[Slot] = 1;
	ChangedSlots.push_back(Slot);
}

void FSceneCullingTable::Move(int32 From, int32 To)
{
	SlotProxies[To] = SlotProxies[From];
	SlotBounds[To] = SlotBounds[From];
	SlotEntries[To] = SlotEntries[From];
	if (SlotChanged[From]) MarkChanged(To);
	else SlotChanged[To] = 0;
	bEntriesChanged = true;
}

void FSceneCullingTable::SetNum(int32 Num)
{
	SlotProxies.resize(Num);
	SlotBounds.resize(Num);
	SlotEntries.resize(Num, INDEX_NONE);
	SlotChanged.resize(Num, 0);
	bEntriesChanged = true;
}

void FSceneCullingTable::Reset()
{
	*this = FSceneCullingTable();
}

void FSceneCullingTable::Update(bool bKeepDraws, uint32 Epoch)
{
	const bool bAllStale = bKeepDraws != bDrawsKept || Epoch != KeptEpoch;
	bDrawsKept = bKeepDraws;
	KeptEpoch = Epoch;
	if (bEntriesChanged) Rebuild(bAllStale);
	else UpdateChangedEntries(bAllStale);
	for (const int32 Slot : ChangedSlots)
	{
		if (Slot < Num()) SlotChanged[Slot] = 0;
	}
	ChangedSlots.clear();
	bEntriesChanged = false;
}

FKeptMeshDraws FSceneCullingTable::MakeDraws(const FPrimitiveSceneProxy* Proxy) const
{
	return bDrawsKept ? StandIn::MakeKeptMeshDraws(*Proxy) : FKeptMeshDraws();
}

void FSceneCullingTable::Rebuild(bool bAllStale)
{
	std::vector<FKeptMeshDraws> OldDraws = std::move(EntryDraws);
	EntryBounds.clear();
	EntryProxies.clear();
	EntryDraws.clear();
	EntrySlots.clear();
	for (int32 Slot = 0; Slot < Num(); ++Slot)
	{
		const int32 Old = SlotEntries[Slot];
		const FPrimitiveSceneProxy* Proxy = SlotProxies[Slot];
		if (!Proxy)
		{
			SlotEntries[Slot] = INDEX_NONE;
			continue;
		}
		SlotEntries[Slot] = static_cast<int32>(EntryProxies.size());
		EntryBounds.push_back(SlotBounds[Slot]);
		EntryProxies.push_back(Proxy);
		EntrySlots.push_back(Slot);
		const bool bKeep = !bAllStale && !SlotChanged[Slot] && Old != INDEX_NONE && Old < static_cast<int32>(OldDraws.size());
		EntryDraws.push_back(bKeep ? std::move(OldDraws[Old]) : MakeDraws(Proxy));
	}
	const int32 Blocks = (NumEntries() + EntriesPerBlock - 1) / EntriesPerBlock;
	BlockBoxes.resize(Blocks);
	BlockChanged.assign(Blocks, 0);
	for (int32 Block = 0; Block < Blocks; ++Block) UpdateBlock(Block);
}

void FSceneCullingTable::UpdateChangedEntries(bool bAllStale)
{
	for (const int32 Slot : ChangedSlots)
	{
		const int32 Entry = SlotEntries[Slot];
		if (Entry == INDEX_NONE) continue;
		EntryBounds[Entry] = SlotBounds[Slot];
		EntryProxies[Entry] = SlotProxies[Slot];
		if (!bAllStale) EntryDraws[Entry] = MakeDraws(SlotProxies[Slot]);
		BlockChanged[Entry / EntriesPerBlock] = 1;
	}
	if (bAllStale)
	{
		for (int32 Entry = 0; Entry < NumEntries(); ++Entry) EntryDraws[Entry] = MakeDraws(EntryProxies[Entry]);
	}
	for (int32 Block = 0; Block < NumBlocks(); ++Block)
	{
		if (!BlockChanged[Block]) continue;
		UpdateBlock(Block);
		BlockChanged[Block] = 0;
	}
}

void FSceneCullingTable::UpdateBlock(int32 Block)
{
	const int32 First = Block * EntriesPerBlock;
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
