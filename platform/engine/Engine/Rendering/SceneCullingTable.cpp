#include "Rendering/SceneCullingTable.h"

#include "Rendering/PrimitiveSceneProxy.h"

void FSceneCullingTable::Add(const FPrimitiveSceneProxy* Proxy)
{
	Proxies.push_back(nullptr);
	Bounds.emplace_back();
	Set(Num() - 1, Proxy);
}

void FSceneCullingTable::Set(int32 Slot, const FPrimitiveSceneProxy* Proxy)
{
	const bool bDraws = Proxy && !Proxy->DrawsNothing();
	Proxies[Slot] = bDraws ? Proxy : nullptr;
	if (bDraws) Bounds[Slot] = Proxy->GetBounds();
}

void FSceneCullingTable::Move(int32 From, int32 To)
{
	Proxies[To] = Proxies[From];
	Bounds[To] = Bounds[From];
}

void FSceneCullingTable::SetNum(int32 Num)
{
	Proxies.resize(Num);
	Bounds.resize(Num);
}

void FSceneCullingTable::Reset()
{
	Proxies.clear();
	Bounds.clear();
}
