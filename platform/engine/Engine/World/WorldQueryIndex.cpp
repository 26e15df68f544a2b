#include "World/WorldQueryIndex.h"

#include "Components/PrimitiveComponent.h"

#include <algorithm>

namespace
{
// Fewer new primitives than this on an empty tree are inserted one by one.
constexpr size_t BuildAtOnceFrom = 64;

// The box around a primitive's bounding box and bounding sphere (they share
// an origin), widened so that it never rejects what a test in single
// precision against either would accept: by about a hundred units in the
// last place of the largest coordinate involved (a margin as wide as the
// parts themselves would make a trace along a row of parts meet them all).
// False when not finite, or past what a query takes.
bool PrimitiveBox(const FBoxSphereBounds& Bounds, FDynamicBoxTree::FBounds& Out)
{
	const float Radius = std::fabs(Bounds.SphereRadius);
	const FVector Extent = Bounds.BoxExtent.GetAbs();
	const float Margin = 1e-5f * (Radius + Extent.GetMax() + Bounds.Origin.GetAbsMax()) + 1e-2f;
	const FVector Reach(std::max(Radius, Extent.X) + Margin, std::max(Radius, Extent.Y) + Margin, std::max(Radius, Extent.Z) + Margin);
	Out.Min = Bounds.Origin - Reach;
	Out.Max = Bounds.Origin + Reach;
	return WorldQueryLimits::Holds(Out.Min) && WorldQueryLimits::Holds(Out.Max);
}
}

void FWorldQueryIndex::Add(UPrimitiveComponent* Primitive)
{
	if (!Primitive || Slots.contains(Primitive)) return;
	int32 Slot;
	if (!FreeSlots.empty())
	{
		Slot = FreeSlots.back();
		FreeSlots.pop_back();
	}
	else
	{
		Slot = static_cast<int32>(Entries.size());
		Entries.emplace_back();
	}
	FEntry& Entry = Entries[Slot];
	Entry = FEntry();
	Entry.Primitive = Primitive;
	Entry.Order = NextOrder++;
	// Whether it answers overlaps is asked when the layer places it: settings may change before.
	for (int32 Layer = 0; Layer < NumLayers; ++Layer)
	{
		Entry.Placed[Layer].bPending = true;
		Layers[Layer].Pending.push_back(Slot);
	}
	Slots.emplace(Primitive, Slot);
	Primitive->QueryIndexSlot = Slot;
}

void FWorldQueryIndex::Remove(const UPrimitiveComponent* Primitive)
{
	const auto Found = Slots.find(Primitive);
	if (Found == Slots.end()) return;
	const int32 Slot = Found->second;
	Slots.erase(Found);
	for (int32 Layer = 0; Layer < NumLayers; ++Layer) Unplace(static_cast<ELayer>(Layer), Slot);
	// A pending entry of this slot is skipped: the slot is no longer pending, or pending for a newcomer.
	Entries[Slot] = FEntry();
	FreeSlots.push_back(Slot);
}

int32 FWorldQueryIndex::FindSlot(const UPrimitiveComponent* Primitive) const
{
	// The slot the primitive holds may be left from an index it has since left.
	const int32 Slot = Primitive->QueryIndexSlot;
	if (Slot >= 0 && Slot < static_cast<int32>(Entries.size()) && Entries[Slot].Primitive == Primitive) return Slot;
	const auto Found = Slots.find(Primitive);
	return Found == Slots.end() ? -1 : Found->second;
}

void FWorldQueryIndex::NoteMoved(const UPrimitiveComponent* Primitive)
{
	// Before a layer's first query every primitive waits to be placed in it: no look-up per move while a level loads.
	if (!Layers[Everyone].bPlaced && !Layers[OverlapAnswerers].bPlaced) return;
	const int32 Slot = FindSlot(Primitive);
	if (Slot < 0) return;
	Note(Everyone, Slot);
	const FPlacement& Answering = Entries[Slot].Placed[OverlapAnswerers];
	if (Answering.Leaf >= 0 || Primitive->AnswersOverlap()) Note(OverlapAnswerers, Slot);
}

void FWorldQueryIndex::Note(ELayer Layer, int32 Slot) const
{
	FPlacement& Placement = Entries[Slot].Placed[Layer];
	if (!Layers[Layer].bPlaced || Placement.bPending) return;
	Placement.bPending = true;
	Layers[Layer].Pending.push_back(Slot);
}

void FWorldQueryIndex::Reset()
{
	std::vector<FEntry>().swap(Entries);
	std::vector<int32>().swap(FreeSlots);
	Slots.clear();
	for (FLayer& Layer : Layers)
	{
		std::vector<int32>().swap(Layer.Pending);
		Layer.Tree.Reset();
		Layer.bPlaced = false;
	}
}

void FWorldQueryIndex::Unplace(ELayer Layer, int32 Slot) const
{
	FPlacement& Placement = Entries[Slot].Placed[Layer];
	FLayer& Where = Layers[Layer];
	if (Placement.Leaf >= 0) Where.Tree.Remove(Placement.Leaf);
	Placement.Leaf = -1;
}

void FWorldQueryIndex::Place(ELayer Layer, int32 Slot) const
{
	FEntry& Entry = Entries[Slot];
	FPlacement& Placement = Entry.Placed[Layer];
	FLayer& Where = Layers[Layer];
	if (Layer == OverlapAnswerers && !Entry.Primitive->AnswersOverlap())
	{
		Unplace(Layer, Slot);
		return;
	}
	FDynamicBoxTree::FBounds Box;
	const bool bBoxed = PrimitiveBox(Entry.Primitive->Bounds, Box);
	if (bBoxed && Placement.Leaf >= 0)
	{
		Placement.Box = Box;
		Where.Tree.Move(Placement.Leaf, Box);
		return;
	}
	Unplace(Layer, Slot);
	// Left out until it moves back within reach.
	if (!bBoxed) return;
	Placement.Box = Box;
	Placement.Leaf = Where.Tree.Insert(Box, Slot);
}

void FWorldQueryIndex::Update(ELayer Layer) const
{
	FLayer& Where = Layers[Layer];
	Where.bPlaced = true;
	if (Where.Pending.empty()) return;
	std::vector<int32> Batch;
	Batch.swap(Where.Pending);
	if (Where.Tree.IsEmpty() && Batch.size() >= BuildAtOnceFrom)
	{
		// A level just loaded: one balanced tree over all of it.
		std::vector<FDynamicBoxTree::FBounds> Boxes;
		std::vector<int32> Items;
		Boxes.reserve(Batch.size());
		Items.reserve(Batch.size());
		for (const int32 Slot : Batch)
		{
			FEntry& Entry = Entries[Slot];
			FPlacement& Placement = Entry.Placed[Layer];
			if (!Placement.bPending) continue;
			Placement.bPending = false;
			FDynamicBoxTree::FBounds Box;
			const bool bMember = Layer == Everyone || Entry.Primitive->AnswersOverlap();
			if (!bMember || !PrimitiveBox(Entry.Primitive->Bounds, Box))
			{
				Place(Layer, Slot);
				continue;
			}
			Placement.Box = Box;
			Boxes.push_back(Box);
			Items.push_back(Slot);
		}
		std::vector<int32> Leaves;
		Where.Tree.Build(Boxes, Items, Leaves);
		for (size_t I = 0; I < Items.size(); ++I) Entries[Items[I]].Placed[Layer].Leaf = Leaves[I];
		return;
	}
	for (const int32 Slot : Batch)
	{
		FPlacement& Placement = Entries[Slot].Placed[Layer];
		if (!Placement.bPending) continue;
		Placement.bPending = false;
		Place(Layer, Slot);
	}
}

void FWorldQueryIndex::GetTouching(const FBoxSphereBounds& Bounds, std::vector<UPrimitiveComponent*>& Out) const
{
	GetTouchingIn(Everyone, Bounds, Out);
}

void FWorldQueryIndex::GetTouchingOverlapAnswerers(const FBoxSphereBounds& Bounds, std::vector<UPrimitiveComponent*>& Out) const
{
	GetTouchingIn(OverlapAnswerers, Bounds, Out);
}

bool FWorldQueryIndex::AnyAnswersOverlap() const
{
	Update(OverlapAnswerers);
	const FLayer& Answerers = Layers[OverlapAnswerers];
	return !Answerers.Tree.IsEmpty();
}

void FWorldQueryIndex::GetTouchingIn(ELayer Layer, const FBoxSphereBounds& Bounds, std::vector<UPrimitiveComponent*>& Out) const
{
	Out.clear();
	Update(Layer);
	const FLayer& Where = Layers[Layer];
	// Without a member (often no primitive answers overlaps) every move of a part ends here.
	if (Where.Tree.IsEmpty()) return;
	FDynamicBoxTree::FBounds Box;
	if (!PrimitiveBox(Bounds, Box)) return;
	// Kept between queries: every move of a part that generates overlaps asks.
	std::vector<std::pair<uint64, UPrimitiveComponent*>>& Found = TouchingScratch;
	Found.clear();
	Where.Tree.ForEachTouching(Box, [&](int32 Slot) {
		const FEntry& Entry = Entries[Slot];
		if (FDynamicBoxTree::Touch(Entry.Placed[Layer].Box, Box)) Found.emplace_back(Entry.Order, Entry.Primitive);
	});
	std::sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
	Out.reserve(Found.size());
	for (const auto& Entry : Found) Out.push_back(Entry.second);
}

bool FWorldQueryIndex::AnyTouchingIn(ELayer Layer, const FBoxSphereBounds& Bounds) const
{
	Update(Layer);
	const FDynamicBoxTree& Tree = Layers[Layer].Tree;
	FDynamicBoxTree::FBounds Box;
	if (Tree.IsEmpty() || !PrimitiveBox(Bounds, Box) || !FDynamicBoxTree::Touch(Tree.GetBounds(Tree.GetRoot()), Box)) return false;
	bool bAny = false;
	Tree.ForEachTouching(Box, [&](int32 Slot) { bAny = bAny || FDynamicBoxTree::Touch(Entries[Slot].Placed[Layer].Box, Box); });
	return bAny;
}
