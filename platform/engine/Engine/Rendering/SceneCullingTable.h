#pragma once

// The kept render scene: what frame culling reads of the world's scene
// primitives and what they draw. A slot is a position in the world's list
// of primitives; the world tells the table whenever a primitive's proxy is
// made, released or moved.
//
// Culling reads flat arrays (bounds, flags, draws) of entries: one per
// slot whose proxy is shown and draws something, in slot order, so a frame
// that sees a set of entries has them in list order without sorting.
// Entries go in blocks of consecutive ones, and blocks in groups, each with
// the box around them: one out of view is passed by whole, one wholly in
// view taken whole.
// A slot whose proxy goes leaves its entry unshown until the entries are
// made again (when many are unshown, or a slot gains an entry before the
// last one); a slot gaining one after the last one adds it at the end.
// A proxy that keeps its draws (KeepsMeshDraws) has them made when its
// entry is, again when it moves or is made again, and for every entry when
// the scene's kept draws are marked stale; the frames record copies. Draws
// that follow moves (KeptDrawsFollowMoves) are brought to the new placement
// of a proxy that only moved instead.

#include "CoreMinimal.h"
#include "Math/BoxSphereBounds.h"
#include "Rendering/KeptMeshDraws.h"
#include "World/DynamicBoxTree.h"

#include <vector>

class FMeshElementCollector;
class FPrimitiveSceneProxy;
class FSceneViewFamily;

class FSceneCullingTable
{
public:
	static constexpr int32 EntriesPerBlock = 64;
	// Blocks go in groups too, each with the box around its blocks: a view
	// that sees a small part of a large scene looks at few blocks.
	static constexpr int32 BlocksPerGroup = 16;

	// A new last slot, holding Proxy.
	void Add(const FPrimitiveSceneProxy* Proxy);
	// Proxy may be null (none, or the primitive gone from the list).
	void Set(int32 Slot, const FPrimitiveSceneProxy* Proxy);
	// The slot's proxy, unchanged otherwise since the last Update, took a new
	// placement: kept draws that follow moves are refreshed, not made again.
	void SetMoved(int32 Slot, const FPrimitiveSceneProxy* Proxy);
	// Slot From's contents go to slot To (the list closing up).
	void Move(int32 From, int32 To);
	void SetNum(int32 Num);
	void Reset();

	int32 Num() const { return static_cast<int32>(SlotProxies.size()); }

	// Brings the entries, their blocks and their kept draws up to what the
	// slots hold; a frame runs it before it culls. bKeepDraws: draws are
	// kept (where proxies are drawn on this thread); Epoch: the scene's
	// (FSceneInterface::GetKeptDrawsEpoch).
	void Update(bool bKeepDraws, uint32 Epoch);
	// Whether Update with these would change nothing.
	bool IsUpToDate(bool bKeepDraws, uint32 Epoch) const
	{
		return !bNeedsRebuild && ChangedSlots.empty() && bKeepDraws == bDrawsKept && Epoch == KeptEpoch;
	}
	// Whether the last Update kept the entries' draws.
	bool AreDrawsKept() const { return bDrawsKept; }

	// Valid after Update, until the slots change.
	int32 NumEntries() const { return static_cast<int32>(EntryProxies.size()); }
	int32 NumBlocks() const { return static_cast<int32>(BlockBoxes.size()); }
	const FDynamicBoxTree::FBounds& GetBlockBox(int32 Block) const { return BlockBoxes[Block]; }
	int32 NumGroups() const { return static_cast<int32>(GroupBoxes.size()); }
	const FDynamicBoxTree::FBounds& GetGroupBox(int32 Group) const { return GroupBoxes[Group]; }
	const FBoxSphereBounds& GetEntryBounds(int32 Entry) const { return EntryBounds[Entry]; }
	// False for an entry whose slot lost its proxy: culling passes it by.
	bool IsEntryShown(int32 Entry) const { return EntryShown[Entry] != 0; }
	const FPrimitiveSceneProxy* GetEntryProxy(int32 Entry) const { return EntryProxies[Entry]; }

	// Draws the frame of the Entries seen, in their order, for the views of
	// Family into Collector: what GatherDynamicMeshElements gives for their
	// proxies. The kept draws of a frame of one view are recorded where this
	// table holds them (see FMeshElementCollector::AddKeptMesh).
	void RecordDraws(const TArray<int32>& Entries, const FSceneViewFamily& Family, FMeshElementCollector& Collector) const;

private:
	void MarkChanged(int32 Slot);
	void Rebuild(bool bAllStale);
	// False, changing nothing, where the entries must be made again.
	bool ApplyChangedSlots(bool bAllStale);
	void AddEntry(int32 Slot, FKeptMeshDraws&& Draws);
	FKeptMeshDraws MakeDraws(const FPrimitiveSceneProxy* Proxy) const;
	// Draws made for Proxy before it moved, brought to its new placement; false where they must be made again.
	static bool FollowMove(FKeptMeshDraws& Draws, const FPrimitiveSceneProxy& Proxy);
	void UpdateBlock(int32 Block);
	void UpdateGroup(int32 Group);
	void UpdateChangedBoxes();

	// Per slot.
	std::vector<const FPrimitiveSceneProxy*> SlotProxies;
	std::vector<FBoxSphereBounds> SlotBounds;
	// The slot's entry at the last Update (INDEX_NONE for none), carried along as slots move.
	std::vector<int32> SlotEntries;
	std::vector<uint8> SlotChanged;
	// Changed since the last Update only by moves of the proxy its entry holds.
	std::vector<uint8> SlotMovedOnly;
	std::vector<int32> ChangedSlots;
	// Slots holding entries shown were dropped since the last Update.
	bool bNeedsRebuild = true;
	int32 NumUnshown = 0;

	// Per entry.
	std::vector<FBoxSphereBounds> EntryBounds;
	std::vector<const FPrimitiveSceneProxy*> EntryProxies;
	std::vector<uint8> EntryShown;
	std::vector<FKeptMeshDraws> EntryDraws;
	std::vector<int32> EntrySlots;

	// Per block of EntriesPerBlock entries.
	std::vector<FDynamicBoxTree::FBounds> BlockBoxes;
	std::vector<uint8> BlockChanged;
	std::vector<FDynamicBoxTree::FBounds> GroupBoxes;

	bool bDrawsKept = false;
	uint32 KeptEpoch = 0;
};
