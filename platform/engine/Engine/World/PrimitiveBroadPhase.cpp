#include "World/PrimitiveBroadPhase.h"

#include "Components/PrimitiveComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 LeafSize = 4;

// The box around a bounding sphere, widened a little so that the box test
// never rejects what the sphere test in single precision would accept.
bool SphereBox(const FBoxSphereBounds& Bounds, FVector& OutMin, FVector& OutMax)
{
	const float Radius = Bounds.SphereRadius;
	const float Margin = 1e-3f * (std::fabs(Radius) + Bounds.Origin.GetAbsMax()) + 1e-2f;
	const float Reach = std::fabs(Radius) + Margin;
	OutMin = Bounds.Origin - FVector(Reach);
	OutMax = Bounds.Origin + FVector(Reach);
	return std::isfinite(OutMin.X) && std::isfinite(OutMin.Y) && std::isfinite(OutMin.Z) && std::isfinite(OutMax.X) &&
		   std::isfinite(OutMax.Y) && std::isfinite(OutMax.Z);
}

bool BoxesTouch(const FVector& MinA, const FVector& MaxA, const FVector& MinB, const FVector& MaxB)
{
	return MinA.X <= MaxB.X && MinB.X <= MaxA.X && MinA.Y <= MaxB.Y && MinB.Y <= MaxA.Y && MinA.Z <= MaxB.Z &&
		   MinB.Z <= MaxA.Z;
}

float Axis(const FVector& V, int32 Index)
{
	return Index == 0 ? V.X : (Index == 1 ? V.Y : V.Z);
}
}

void FPrimitiveBroadPhase::Reset()
{
	Entries.clear();
	Nodes.clear();
	Unboxed.clear();
	Changed.clear();
	bBuilt = false;
}

void FPrimitiveBroadPhase::Build(const TArray<UPrimitiveComponent*>& Primitives)
{
	Entries.clear();
	Nodes.clear();
	Unboxed.clear();
	Changed.clear();
	for (const UPrimitiveComponent* Primitive : Primitives)
	{
		if (!Primitive) continue;
		FEntry Entry;
		Entry.Primitive = Primitive;
		if (SphereBox(Primitive->Bounds, Entry.Min, Entry.Max)) Entries.push_back(Entry);
		else Unboxed.push_back(Primitive);
	}
	if (!Entries.empty())
	{
		Nodes.reserve(2 * Entries.size() / LeafSize + 2);
		Nodes.emplace_back();
		BuildNode(0, 0, static_cast<int32>(Entries.size()));
	}
	bBuilt = true;
}

void FPrimitiveBroadPhase::BuildNode(int32 Index, int32 First, int32 Count)
{
	FVector Min = Entries[First].Min;
	FVector Max = Entries[First].Max;
	FVector CentreMin = (Entries[First].Min + Entries[First].Max) * 0.5f;
	FVector CentreMax = CentreMin;
	for (int32 I = First + 1; I < First + Count; ++I)
	{
		Min = Min.ComponentMin(Entries[I].Min);
		Max = Max.ComponentMax(Entries[I].Max);
		const FVector Centre = (Entries[I].Min + Entries[I].Max) * 0.5f;
		CentreMin = CentreMin.ComponentMin(Centre);
		CentreMax = CentreMax.ComponentMax(Centre);
	}
	Nodes[Index].Min = Min;
	Nodes[Index].Max = Max;
	if (Count <= LeafSize)
	{
		Nodes[Index].First = First;
		Nodes[Index].Count = Count;
		return;
	}
	// Split at the median along the widest spread of the centres. The order
	// inside a leaf does not matter: the caller orders the candidates.
	const FVector Spread = CentreMax - CentreMin;
	const int32 SplitAxis = Spread.X >= Spread.Y && Spread.X >= Spread.Z ? 0 : (Spread.Y >= Spread.Z ? 1 : 2);
	const int32 Half = Count / 2;
	std::nth_element(Entries.begin() + First, Entries.begin() + First + Half, Entries.begin() + First + Count,
		[SplitAxis](const FEntry& A, const FEntry& B) {
			return Axis(A.Min, SplitAxis) + Axis(A.Max, SplitAxis) < Axis(B.Min, SplitAxis) + Axis(B.Max, SplitAxis);
		});
	const int32 Left = static_cast<int32>(Nodes.size());
	Nodes[Index].Left = Left;
	Nodes.emplace_back();
	Nodes.emplace_back();
	BuildNode(Left, First, Half);
	BuildNode(Left + 1, First + Half, Count - Half);
}

void FPrimitiveBroadPhase::Query(const FBoxSphereBounds& Bounds, const TArray<UPrimitiveComponent*>& Primitives,
	std::vector<const UPrimitiveComponent*>& Out)
{
	Out.clear();
	FVector Min, Max;
	if (!SphereBox(Bounds, Min, Max))
	{
		// Unboxed bounds: every primitive is a candidate, as without a broad phase.
		for (const UPrimitiveComponent* Primitive : Primitives)
		{
			if (Primitive) Out.push_back(Primitive);
		}
		return;
	}
	// Many changes since the last build: the snapshot is no help any more.
	if (!bBuilt || Changed.size() > 32 + Entries.size() / 4) Build(Primitives);

	Out.insert(Out.end(), Unboxed.begin(), Unboxed.end());
	Out.insert(Out.end(), Changed.begin(), Changed.end());
	if (Nodes.empty()) return;
	int32 Stack[128];
	int32 Depth = 0;
	Stack[Depth++] = 0;
	while (Depth > 0)
	{
		const FNode& Node = Nodes[Stack[--Depth]];
		if (!BoxesTouch(Min, Max, Node.Min, Node.Max)) continue;
		if (Node.Count > 0)
		{
			for (int32 I = Node.First; I < Node.First + Node.Count; ++I)
			{
				const FEntry& Entry = Entries[I];
				// A changed primitive's snapshot is stale; it is offered above.
				if (BoxesTouch(Min, Max, Entry.Min, Entry.Max) && !Changed.count(Entry.Primitive)) Out.push_back(Entry.Primitive);
			}
			continue;
		}
		Stack[Depth++] = Node.Left;
		Stack[Depth++] = Node.Left + 1;
	}
}
