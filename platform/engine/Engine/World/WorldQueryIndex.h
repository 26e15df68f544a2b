#pragma once

// The spatial index of a world's scene primitives, which line traces,
// sweeps, picking and the overlap broad phase all ask instead of walking
// every primitive.
//
// Each primitive is kept under a box that holds both its bounding box and
// its bounding sphere (what its collision and its overlap test can reach),
// in a dynamic box tree. Adding, moving and removing a primitive only notes
// it; the next query brings those primitives up to date, each in O(log n).
// The first query over a freshly loaded level builds the tree at once.
//
// The primitives that answer some channel with Overlap are kept in a second,
// usually small, tree as well: a primitive that answers none can overlap
// only those, so its overlap broad phase asks that tree alone, and moving
// many such primitives touches the large tree only at the next query of it.
//
// The index answers "which primitives may be met"; what is met, and what a
// query's channels and ignore lists let through, the caller decides at each
// primitive. Primitives carry the order in which they were added (that of
// UWorld::GetScenePrimitives), so that callers can break exact ties as a
// walk over that list would.
//
// A primitive whose box is not finite, or reaches past what a query takes
// (WorldQueryLimits), is left out of both trees until it moves back: no
// query or region meets it. Neither does a query that is itself past it.

#include "CoreMinimal.h"
#include "HAL/LargeTableAllocator.h"
#include "Math/BoxSphereBounds.h"
#include "World/DynamicBoxTree.h"
#include "World/WorldQueryLimits.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

class UPrimitiveComponent;

class FWorldQueryIndex
{
public:
	void Add(UPrimitiveComponent* Primitive);
	void Remove(const UPrimitiveComponent* Primitive);
	// The primitive's bounds or collision responses changed.
	void NoteMoved(const UPrimitiveComponent* Primitive);
	// Forgets every primitive at once (a level torn down).
	void Reset();

	// Visits the primitives the segment from Start to End may meet, nearest
	// box first: Visit(Primitive, Order) returns the fraction of the segment
	// beyond which nothing more is wanted; primitives whose boxes start
	// beyond it are not visited. A segment past what a query takes visits
	// none. Visits must not add, move or remove primitives.
	template <typename Visitor>
	void ForEachAlongLine(const FVector& Start, const FVector& End, Visitor Visit) const;

	// The primitives whose boxes touch the box around Bounds, in the order they
	// were added (none when that box is past what a query takes).
	void GetTouching(const FBoxSphereBounds& Bounds, std::vector<UPrimitiveComponent*>& Out) const;
	// The same among the primitives that answer some channel with Overlap.
	void GetTouchingOverlapAnswerers(const FBoxSphereBounds& Bounds, std::vector<UPrimitiveComponent*>& Out) const;
	bool AnyAnswersOverlap() const;
	// Whether GetTouching, or GetTouchingOverlapAnswerers, would find any:
	// asked on every move of a part, which mostly ends near none.
	bool AnyTouching(const FBoxSphereBounds& Bounds) const { return AnyTouchingIn(Everyone, Bounds); }
	bool AnyTouchingOverlapAnswerer(const FBoxSphereBounds& Bounds) const { return AnyTouchingIn(OverlapAnswerers, Bounds); }

	// Where a box lies against a region (frame culling's answer for a box of the kept scene).
	enum class ERegion
	{
		Outside,
		Touching,
		Inside,
	};
	int32 Num() const { return static_cast<int32>(Slots.size()); }

private:
	// Where an entry stands in one of the trees.
	struct FPlacement
	{
		FDynamicBoxTree::FBounds Box;
		// -1: not in the tree (not placed yet, without a box a query takes, or not a member).
		int32 Leaf = -1;
		bool bPending = false;
	};
	// The primitives of one tree.
	struct FLayer
	{
		FDynamicBoxTree Tree;
		std::vector<int32> Pending;
		// False until the layer's first query: before it every entry is pending anyway.
		bool bPlaced = false;
	};
	enum ELayer
	{
		Everyone,
		OverlapAnswerers,
		NumLayers,
	};
	struct FEntry
	{
		UPrimitiveComponent* Primitive = nullptr;
		uint64 Order = 0;
		FPlacement Placed[NumLayers];
	};
	struct FCandidate
	{
		float Time;
		// >= 0: a tree node; < 0: the entry ~Node, whose own box has been met.
		int32 Node;
		bool operator>(const FCandidate& Other) const { return Time > Other.Time; }
	};

	void Update(ELayer Layer = Everyone) const;
	int32 FindSlot(const UPrimitiveComponent* Primitive) const;
	void Note(ELayer Layer, int32 Slot) const;
	void Place(ELayer Layer, int32 Slot) const;
	void Unplace(ELayer Layer, int32 Slot) const;
	void GetTouchingIn(ELayer Layer, const FBoxSphereBounds& Bounds, std::vector<UPrimitiveComponent*>& Out) const;
	bool AnyTouchingIn(ELayer Layer, const FBoxSphereBounds& Bounds) const;

	// Entry slots are reused; the trees' items are slots.
	mutable std::vector<FEntry> Entries;
	std::vector<int32> FreeSlots;
	absl::flat_hash_map<const UPrimitiveComponent*, int32, absl::Hash<const UPrimitiveComponent*>, std::equal_to<const UPrimitiveComponent*>,
		StandIn::TLargeTableAllocator<std::pair<const UPrimitiveComponent* const, int32>>>
		Slots;
	mutable FLayer Layers[NumLayers];
	uint64 NextOrder = 0;
	mutable std::vector<FCandidate> Heap;
	mutable std::vector<std::pair<uint64, UPrimitiveComponent*>> TouchingScratch;
};

namespace WorldQueryIndex
{
// The segment Start + t * Delta (t in [0, 1]) against boxes widened by Slack.
struct FSegment
{
	FSegment(const FVector& Start, const FVector& Delta, float InSlack) : S{Start.X, Start.Y, Start.Z}, D{Delta.X, Delta.Y, Delta.Z}, Slack(InSlack)
	{
		for (int32 Axis = 0; Axis < 3; ++Axis) InvD[Axis] = D[Axis] == 0.0f ? 0.0f : 1.0f / D[Axis];
	}

	// The fraction at which the segment enters Box, or false when it misses
	// it. A zero Delta component needs Start inside the box's slab on that axis.
	bool Enters(const FDynamicBoxTree::FBounds& Box, float& OutTime) const
	{
		float Enter = 0.0f;
		float Leave = 1.0f;
		const float Lo[3] = {Box.Min.X - Slack, Box.Min.Y - Slack, Box.Min.Z - Slack};
		const float Hi[3] = {Box.Max.X + Slack, Box.Max.Y + Slack, Box.Max.Z + Slack};
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			if (D[Axis] == 0.0f)
			{
				if (S[Axis] < Lo[Axis] || S[Axis] > Hi[Axis]) return false;
				continue;
			}
			float Near = (Lo[Axis] - S[Axis]) * InvD[Axis];
			float Far = (Hi[Axis] - S[Axis]) * InvD[Axis];
			if (Near > Far) std::swap(Near, Far);
			Enter = std::max(Enter, Near);
			Leave = std::min(Leave, Far);
			if (Enter > Leave) return false;
		}
		OutTime = Enter;
		return true;
	}

	float S[3];
	float D[3];
	float InvD[3];
	float Slack;
};
}

template <typename Visitor>
void FWorldQueryIndex::ForEachAlongLine(const FVector& Start, const FVector& End, Visitor Visit) const
{
	if (!WorldQueryLimits::HoldsSegment(Start, End)) return;
	Update();
	const FDynamicBoxTree& Tree = Layers[Everyone].Tree;
	float Cutoff = std::numeric_limits<float>::infinity();
	const int32 Root = Tree.GetRoot();
	if (Root < 0) return;
	const FVector Delta = End - Start;
	// The boxes are widened for the rounding of the primitives' own tests
	// near them; this is for that of the segment's (its coordinates and its
	// length), so that a hit just inside a box never fails the box test.
	const float Slack = 1e-5f * (Start.GetAbsMax() + End.GetAbsMax());
	// The nearest box first, so that once a hit is found the boxes behind it
	// are never opened. The queue's storage is kept between traces (and left
	// to a trace started from inside a visit).
	std::vector<FCandidate> Queue;
	Queue.swap(Heap);
	Queue.clear();
	const WorldQueryIndex::FSegment Segment(Start, Delta, Slack);
	// A leaf goes in as its entry, met at its own box (inside the leaf's, which may be wider).
	auto Offer = [&](int32 Node) {
		float Time;
		const bool bLeaf = Tree.IsLeaf(Node);
		const int32 Slot = bLeaf ? Tree.GetItem(Node) : -1;
		if (!Segment.Enters(bLeaf ? Entries[Slot].Placed[Everyone].Box : Tree.GetBounds(Node), Time) || Time > Cutoff) return;
		Queue.push_back({Time, bLeaf ? ~Slot : Node});
		std::push_heap(Queue.begin(), Queue.end(), std::greater<FCandidate>());
	};
	Offer(Root);
	while (!Queue.empty())
	{
		std::pop_heap(Queue.begin(), Queue.end(), std::greater<FCandidate>());
		const FCandidate Next = Queue.back();
		Queue.pop_back();
		if (Next.Time > Cutoff) break;
		if (Next.Node < 0)
		{
			const FEntry& Entry = Entries[~Next.Node];
			Cutoff = Visit(Entry.Primitive, Entry.Order);
			continue;
		}
		Offer(Tree.GetChild(Next.Node, 0));
		Offer(Tree.GetChild(Next.Node, 1));
	}
	Queue.clear();
	if (Heap.capacity() < Queue.capacity()) Heap.swap(Queue);
}
