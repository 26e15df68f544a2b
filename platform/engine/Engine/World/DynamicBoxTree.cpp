#include "World/DynamicBoxTree.h"

#include <algorithm>
#include <cmath>

namespace
{
using FBounds = FDynamicBoxTree::FBounds;

FBounds Union(const FBounds& A, const FBounds& B)
{
	return {A.Min.ComponentMin(B.Min), A.Max.ComponentMax(B.Max)};
}

// Half the surface area: the chance that a random ray meets the box, up to a factor.
float Area(const FBounds& Box)
{
	const FVector Size = Box.Max - Box.Min;
	return Size.X * Size.Y + Size.Y * Size.Z + Size.Z * Size.X;
}

// Twice the box's centre along Axis.
float Centre(const FBounds& Box, int32 Axis)
{
	return Axis == 0 ? Box.Min.X + Box.Max.X : (Axis == 1 ? Box.Min.Y + Box.Max.Y : Box.Min.Z + Box.Max.Z);
}

// Parts this small or smaller (world units: a metre) widen their leaves
// for the way back as if they were this large.
constexpr float LeastReach = 100.0f;

// The box of a leaf that has just moved from the leaf box From: wide enough
// for a few more steps of the same kind. Along each axis it reaches four
// times as far as the step just made further, both ways (parts moved back
// and forth between states then keep their leaves, and parts animated along
// a curve re-insert every few frames, not every other one), that reach
// being at most twice the box's size or twice the least reach, whichever is
// larger.
FBounds Widened(const FBounds& Box, const FBounds& From)
{
	const FVector Size = Box.Max - Box.Min;
	const float Base = 0.1f * Size.GetMax() + 1e-3f;
	const float Limit = 2.0f * std::max(Size.GetMax(), LeastReach);
	FVector Margin;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const float Step = 0.5f * std::fabs(Centre(Box, Axis) - Centre(From, Axis));
		Margin[Axis] = Base + std::min(4.0f * Step, Limit);
	}
	return {Box.Min - Margin, Box.Max + Margin};
}
}

int32 FDynamicBoxTree::NewNode()
{
	int32 Node;
	if (FreeList >= 0)
	{
		Node = FreeList;
		FreeList = Nodes[Node].Parent;
		Nodes[Node] = FNode();
	}
	else
	{
		Node = static_cast<int32>(Nodes.size());
		Nodes.emplace_back();
	}
	return Node;
}

void FDynamicBoxTree::FreeNode(int32 Node)
{
	Nodes[Node].Parent = FreeList;
	Nodes[Node].Height = -1;
	FreeList = Node;
}

void FDynamicBoxTree::Reset()
{
	// Swapped out, so that a world torn down gives its memory back.
	std::vector<FNode>().swap(Nodes);
	FreeList = -1;
	Root = -1;
}

int32 FDynamicBoxTree::Insert(const FBounds& Box, int32 Item)
{
	const int32 Leaf = NewNode();
	Nodes[Leaf].Box = Box;
	Nodes[Leaf].Item = Item;
	InsertLeaf(Leaf);
	return Leaf;
}

void FDynamicBoxTree::Remove(int32 Leaf)
{
	RemoveLeaf(Leaf);
	FreeNode(Leaf);
}

bool FDynamicBoxTree::Move(int32 Leaf, const FBounds& Box)
{
	if (Contains(Nodes[Leaf].Box, Box)) return false;
	RemoveLeaf(Leaf);
	Nodes[Leaf].Box = Widened(Box, Nodes[Leaf].Box);
	InsertLeaf(Leaf);
	return true;
}

void FDynamicBoxTree::InsertLeaf(int32 Leaf)
{
	if (Root < 0)
	{
		Root = Leaf;
		Nodes[Leaf].Parent = -1;
		return;
	}
	// Down the side that grows the total area least.
	const FBounds LeafBox = Nodes[Leaf].Box;
	int32 Index = Root;
	while (!IsLeaf(Index))
	{
		const FNode& Node = Nodes[Index];
		const float Combined = Area(Union(Node.Box, LeafBox));
		const float Cost = 2.0f * Combined;
		const float Inherited = 2.0f * (Combined - Area(Node.Box));
		float ChildCost[2];
		for (int32 Which = 0; Which < 2; ++Which)
		{
			const FNode& Child = Nodes[Node.Child[Which]];
			const float Grown = Area(Union(LeafBox, Child.Box));
			ChildCost[Which] = (Child.Child[0] < 0 ? Grown : Grown - Area(Child.Box)) + Inherited;
		}
		if (Cost < ChildCost[0] && Cost < ChildCost[1]) break;
		Index = ChildCost[0] < ChildCost[1] ? Node.Child[0] : Node.Child[1];
	}

	const int32 Sibling = Index;
	const int32 OldParent = Nodes[Sibling].Parent;
	const int32 NewParent = NewNode();
	FNode& Parent = Nodes[NewParent];
	Parent.Parent = OldParent;
	Parent.Box = Union(LeafBox, Nodes[Sibling].Box);
	Parent.Height = Nodes[Sibling].Height + 1;
	Parent.Child[0] = Sibling;
	Parent.Child[1] = Leaf;
	if (OldParent >= 0)
	{
		FNode& Above = Nodes[OldParent];
		Above.Child[Above.Child[0] == Sibling ? 0 : 1] = NewParent;
	}
	else
	{
		Root = NewParent;
	}
	Nodes[Sibling].Parent = NewParent;
	Nodes[Leaf].Parent = NewParent;
	FixUpwards(NewParent);
}

void FDynamicBoxTree::RemoveLeaf(int32 Leaf)
{
	if (Leaf == Root)
	{
		Root = -1;
		return;
	}
	const int32 Parent = Nodes[Leaf].Parent;
	const int32 Grand = Nodes[Parent].Parent;
	const int32 Sibling = Nodes[Parent].Child[0] == Leaf ? Nodes[Parent].Child[1] : Nodes[Parent].Child[0];
	Nodes[Sibling].Parent = Grand;
	FreeNode(Parent);
	if (Grand < 0)
	{
		Root = Sibling;
		return;
	}
	FNode& Above = Nodes[Grand];
	Above.Child[Above.Child[0] == Parent ? 0 : 1] = Sibling;
	FixUpwards(Grand);
}

void FDynamicBoxTree::FixUpwards(int32 Node)
{
	// Above the first node, a node that neither turned nor changed leaves
	// the nodes above it as they were: the walk stops there.
	bool bFirst = true;
	while (Node >= 0)
	{
		const int32 Before = Node;
		Node = Balance(Node);
		FNode& Entry = Nodes[Node];
		const FNode& A = Nodes[Entry.Child[0]];
		const FNode& B = Nodes[Entry.Child[1]];
		const int32 Height = 1 + std::max(A.Height, B.Height);
		const FBounds Box = Union(A.Box, B.Box);
		const bool bSame = Node == Before && Height == Entry.Height && Box.Min == Entry.Box.Min && Box.Max == Entry.Box.Max;
		if (bSame && !bFirst) return;
		bFirst = false;
		Entry.Height = Height;
		Entry.Box = Box;
		Node = Entry.Parent;
	}
}

// When one child of A is more than one level deeper than the other, the
// deeper child takes A's place and A takes the shallower of its children.
int32 FDynamicBoxTree::Balance(int32 A)
{
	if (IsLeaf(A) || Nodes[A].Height < 2) return A;
	const int32 B = Nodes[A].Child[0];
	const int32 C = Nodes[A].Child[1];
	const int32 Skew = Nodes[C].Height - Nodes[B].Height;
	if (Skew >= -1 && Skew <= 1) return A;

	// Up goes the deeper child; Stay is the other child of A.
	const int32 UpSide = Skew > 1 ? 1 : 0;
	const int32 Up = Nodes[A].Child[UpSide];
	const int32 Stay = Nodes[A].Child[1 - UpSide];
	const int32 F = Nodes[Up].Child[0];
	const int32 G = Nodes[Up].Child[1];

	Nodes[Up].Child[0] = A;
	Nodes[Up].Parent = Nodes[A].Parent;
	Nodes[A].Parent = Up;
	if (Nodes[Up].Parent >= 0)
	{
		FNode& Above = Nodes[Nodes[Up].Parent];
		Above.Child[Above.Child[0] == A ? 0 : 1] = Up;
	}
	else
	{
		Root = Up;
	}
	// The deeper grandchild stays with Up, the other goes to A.
	const int32 Keep = Nodes[F].Height > Nodes[G].Height ? F : G;
	const int32 Give = Keep == F ? G : F;
	Nodes[Up].Child[1] = Keep;
	Nodes[A].Child[UpSide] = Give;
	Nodes[Give].Parent = A;
	Nodes[A].Box = Union(Nodes[Stay].Box, Nodes[Give].Box);
	Nodes[A].Height = 1 + std::max(Nodes[Stay].Height, Nodes[Give].Height);
	Nodes[Up].Box = Union(Nodes[A].Box, Nodes[Keep].Box);
	Nodes[Up].Height = 1 + std::max(Nodes[A].Height, Nodes[Keep].Height);
	return Up;
}

void FDynamicBoxTree::Build(const std::vector<FBounds>& Boxes, const std::vector<int32>& Items, std::vector<int32>& OutLeaves)
{
	check(Root < 0);
	OutLeaves.resize(Items.size());
	if (Items.empty()) return;
	Nodes.reserve(Nodes.size() + 2 * Items.size());
	std::vector<int32> Leaves(Items.size());
	for (size_t I = 0; I < Items.size(); ++I)
	{
		const int32 Leaf = NewNode();
		Nodes[Leaf].Box = Boxes[I];
		Nodes[Leaf].Item = Items[I];
		Leaves[I] = Leaf;
		OutLeaves[I] = Leaf;
	}
	Root = BuildRange(Leaves, 0, static_cast<int32>(Leaves.size()));
	Nodes[Root].Parent = -1;
}

// Splits at the median along the widest spread of the box centres.
int32 FDynamicBoxTree::BuildRange(std::vector<int32>& Leaves, int32 First, int32 Count)
{
	if (Count == 1) return Leaves[First];
	FVector Low(Centre(Nodes[Leaves[First]].Box, 0), Centre(Nodes[Leaves[First]].Box, 1), Centre(Nodes[Leaves[First]].Box, 2));
	FVector High = Low;
	for (int32 I = First + 1; I < First + Count; ++I)
	{
		const FBounds& Box = Nodes[Leaves[I]].Box;
		const FVector C(Centre(Box, 0), Centre(Box, 1), Centre(Box, 2));
		Low = Low.ComponentMin(C);
		High = High.ComponentMax(C);
	}
	const FVector Spread = High - Low;
	const int32 Axis = Spread.X >= Spread.Y && Spread.X >= Spread.Z ? 0 : (Spread.Y >= Spread.Z ? 1 : 2);
	const int32 Half = Count / 2;
	std::nth_element(Leaves.begin() + First, Leaves.begin() + First + Half, Leaves.begin() + First + Count,
		[this, Axis](int32 A, int32 B) { return Centre(Nodes[A].Box, Axis) < Centre(Nodes[B].Box, Axis); });
	const int32 Left = BuildRange(Leaves, First, Half);
	const int32 Right = BuildRange(Leaves, First + Half, Count - Half);
	const int32 Node = NewNode();
	FNode& Entry = Nodes[Node];
	Entry.Child[0] = Left;
	Entry.Child[1] = Right;
	Entry.Box = Union(Nodes[Left].Box, Nodes[Right].Box);
	Entry.Height = 1 + std::max(Nodes[Left].Height, Nodes[Right].Height);
	Nodes[Left].Parent = Node;
	Nodes[Right].Parent = Node;
	return Node;
}
