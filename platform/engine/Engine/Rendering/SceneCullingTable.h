#pragma once

// What frame culling reads of each scene primitive, in flat arrays beside
// the world's list of them and in its order (a slot is a position in that
// list): the walk over a large scene then reads these arrays in a row
// instead of each primitive and its proxy, scattered over memory.
// The world keeps the slots with its list; a primitive tells it whenever
// its proxy is made, released or moved.

#include "CoreMinimal.h"
#include "Math/BoxSphereBounds.h"

#include <vector>

class FPrimitiveSceneProxy;

class FSceneCullingTable
{
public:
	// A new last slot, holding Proxy.
	void Add(const FPrimitiveSceneProxy* Proxy);
	// Proxy may be null (none, or the primitive gone from the list).
	void Set(int32 Slot, const FPrimitiveSceneProxy* Proxy);
	// Slot From's contents go to slot To (the list closing up).
	void Move(int32 From, int32 To);
	void SetNum(int32 Num);
	void Reset();

	// Null when the primitive has no proxy or its proxy draws nothing.
	const FPrimitiveSceneProxy* GetProxy(int32 Slot) const { return Proxies[Slot]; }
	// The bounds of the slot's proxy, when it has one to draw.
	const FBoxSphereBounds& GetBounds(int32 Slot) const { return Bounds[Slot]; }
	int32 Num() const { return static_cast<int32>(Proxies.size()); }

private:
	std::vector<const FPrimitiveSceneProxy*> Proxies;
	std::vector<FBoxSphereBounds> Bounds;
};
