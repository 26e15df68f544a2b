/*
 * Moves a resource between released and initialised, with one atomic flag that turns repeated
 * calls into no-ops, and wraps those steps in named render commands.
 */
#include "Rendering/RenderResource.h"

#include "Rendering/RenderingThread.h"

void FRenderResource::InitResource()
{
	if (bInitialized.load()) return;
	InitDynamicRHI();
	InitRHI();
	bInitialized.store(true);
}

void FRenderResource::ReleaseResource()
{
	if (!bInitialized.load()) return;
	// Released in the reverse order of InitResource.
	ReleaseRHI();
	ReleaseDynamicRHI();
	bInitialized.store(false);
}

void FRenderResource::UpdateRHI()
{
	if (!bInitialized.load()) return;
	ReleaseRHI();
	ReleaseDynamicRHI();
	InitDynamicRHI();
	InitRHI();
}

void BeginInitResource(FRenderResource* Resource)
{
	if (!Resource) return;
	// The command holds only the raw pointer, so the resource must outlive it.
	StandIn::EnqueueRenderCommand(
		TEXT("InitRenderResource"), [Resource](FRHICommandListImmediate&) { Resource->InitResource(); }, Resource->GetFriendlyName());
}

void BeginReleaseResource(FRenderResource* Resource)
{
	if (!Resource) return;
	StandIn::EnqueueRenderCommand(
		TEXT("ReleaseRenderResource"), [Resource](FRHICommandListImmediate&) { Resource->ReleaseResource(); }, Resource->GetFriendlyName());
}
