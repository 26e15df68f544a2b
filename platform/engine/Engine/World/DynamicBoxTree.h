#pragma once

// A bounding-volume hierarchy of axis-aligned boxes that follows its items
// as they come, move and go: inserting, moving or removing one item costs
// O(log n) (the tree keeps itself balanced by rotations), never a rebuild.
// Each leaf holds one item, named by an int32 the caller chooses.
//
// A moved item keeps its leaf while its new box still fits the leaf's box;
// a leaf re-inserted after a move is widened ahead of further moves, so an
// item that moves every frame does not re-insert every frame. The caller
// tests its items' own boxes at the leaves.

#include "CoreMinimal.h"

#include <vector>

class FDynamicBoxTree
{
public:
	struct FBounds
	{
		FVector Min, Max;
	};

	// Returns the leaf of Item.
	int32 Insert(const FBounds& Box, int32 Item);
	void Remove(int32 Leaf);
	// The item's box became Box: true when its leaf had to move.
	bool Move(int32 Leaf, const FBounds& Box);
	// A balanced tree over Items at once (an empty tree only); OutLeaves[i] is the leaf of Items[i].
	void Build(const std::vector<FBounds>& Boxes, const std::vector<int32>& Items, std::vector<int32>& OutLeaves);
	void Reset();
	bool IsEmpty() const { return Root < 0; }

	int32 GetRoot() const { return Root; }
	bool IsLeaf(int32 Node) const { return Nodes[Node].Child[0] < 0; }
	const FBounds& GetBounds(int32 Node) const { return Nodes[Node].Box; }
	int32 GetChild(int32 Node, int32 Which) const { return Nodes[Node].Child[Which]; }
	int32 GetItem(int32 Leaf) const { return Nodes[Leaf].Item; }

	// Every item whose leaf box touches Box.
	template <typename Visitor>
	void ForEachTouching(const FBounds& Box, Visitor Visit) const
	{
		if (Root < 0) return;
		std::vector<int32>& Stack = QueryStack;
		Stack.clear();
		Stack.push_back(Root);
		while (!Stack.empty())
		{
			const int32 Node = Stack.back();
			Stack.pop_back();
			const FNode& Entry = Nodes[Node];
			if (!Touch(Entry.Box, Box)) continue;
			if (Entry.Child[0] < 0)
			{
				Visit(Entry.Item);
				continue;
			}
			Stack.push_back(Entry.Child[0]);
			Stack.push_back(Entry.Child[1]);
		}
	}

	static bool Touch(const FBounds& A, const FBounds& B)
	{
		return A.Min.X <= B.Max.X && B.Min.X <= A.Max.X && A.Min.Y <= B.Max.Y && B.Min.Y <= A.Max.Y && A.Min.Z <= B.Max.Z && B.Min.Z <= A.Max.Z;
	}
	static bool Contains(const FBounds& Outer, const FBounds& Inner)
	{
		return Outer.Min.X <= Inner.Min.X && Outer.Min.Y <= Inner.Min.Y && Outer.Min.Z <= Inner.Min.Z && Inner.Max.X <= Outer.Max.X &&
			Inner.Max.Y <= Outer.Max.Y && Inner.Max.Z <= Outer.Max.Z;
	}

private:
	struct FNode
	{
		FBounds Box;
		int32 Parent = -1;
		// Both -1 for a leaf.
		int32 Child[2] = {-1, -1};
		int32 Height = 0;
		int32 Item = -1;
	};

	int32 NewNode();
	void FreeNode(int32 Node);
	void InsertLeaf(int32 Leaf);
	void RemoveLeaf(int32 Leaf);
	// Refits the boxes and heights from Node up to the root, rotating where one side grew too deep.
	void FixUpwards(int32 Node);
	int32 Balance(int32 Node);
	int32 BuildRange(std::vector<int32>& Leaves, int32 First, int32 Count);

	std::vector<FNode> Nodes;
	int32 FreeList = -1;
	int32 Root = -1;
	mutable std::vector<int32> QueryStack;
};
