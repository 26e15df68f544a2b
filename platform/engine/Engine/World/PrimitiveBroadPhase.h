#pragma once

// The broad phase of overlap tests: a bounding-volume hierarchy over the
// bounding spheres of the world's scene primitives, so that finding what a
// primitive may overlap does not test every primitive of the level.
//
// The hierarchy is built lazily from a snapshot of the bounds. Primitives
// added or moved since are kept aside and always offered as candidates;
// once there are many of them the hierarchy is built again. Removed
// primitives are only compared by address, never read.

#include "CoreMinimal.h"
#include "Math/BoxSphereBounds.h"

#include <unordered_set>
#include <vector>

class UPrimitiveComponent;

class FPrimitiveBroadPhase
{
public:
	// Primitive was added to the scene or its bounds changed. Before the
	// first query there is nothing to keep up to date.
	void NoteChanged(const UPrimitiveComponent* Primitive)
	{
		if (bBuilt) Changed.insert(Primitive);
	}
	// Whether NoteChanged keeps anything (false until the first query).
	bool IsTrackingChanges() const { return bBuilt; }
	void Reset();

	// Every primitive of Primitives whose bounding sphere may touch Bounds'
	// sphere (a superset of those that do), each once, in no particular
	// order. Primitives is the scene's list; entries may be null.
	void Query(const FBoxSphereBounds& Bounds, const TArray<UPrimitiveComponent*>& Primitives,
		std::vector<const UPrimitiveComponent*>& Out);

private:
	struct FEntry
	{
		FVector Min, Max;
		const UPrimitiveComponent* Primitive;
	};
	struct FNode
	{
		FVector Min, Max;
		// A leaf holds entries [First, First + Count); an inner node has Count
		// 0 and its children at Left and Left + 1.
		int32 First = 0;
		int32 Count = 0;
		int32 Left = 0;
	};

	void Build(const TArray<UPrimitiveComponent*>& Primitives);
	void BuildNode(int32 Index, int32 First, int32 Count);

	std::vector<FEntry> Entries;
	std::vector<FNode> Nodes;
	// Primitives whose bounds cannot be boxed (not finite): always offered.
	std::vector<const UPrimitiveComponent*> Unboxed;
	std::unordered_set<const UPrimitiveComponent*> Changed;
	bool bBuilt = false;
};
