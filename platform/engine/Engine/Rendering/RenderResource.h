#pragma once

// FRenderResource: something that owns RHI resources, created and released
// on the render thread. BeginInitResource and BeginReleaseResource queue
// that work from the game thread (or run it at once in immediate mode).

#include "Rendering/RHI.h"

#include <atomic>

class FRenderResource
{
public:
	FRenderResource() = default;
	FRenderResource(const FRenderResource&) = delete;
	FRenderResource& operator=(const FRenderResource&) = delete;
	virtual ~FRenderResource() = default;

	virtual void InitDynamicRHI() {}
	virtual void ReleaseDynamicRHI() {}
	virtual void InitRHI() {}
	virtual void ReleaseRHI() {}
	// Render thread: InitDynamicRHI and InitRHI once, until released.
	virtual void InitResource();
	// Render thread: ReleaseRHI and ReleaseDynamicRHI when initialised.
	virtual void ReleaseResource();
	// Render thread: releases and initialises the RHI resources again.
	void UpdateRHI();
	// The name of the resource's type, a constant text (the render command
	// log shows it).
	virtual const TCHAR* GetFriendlyName() const { return TEXT("undefined"); }

	bool IsInitialized() const { return bInitialized.load(); }

private:
	std::atomic<bool> bInitialized{false};
};

// Queue InitResource, ReleaseResource or UpdateRHI of Resource for the render
// thread (commands "InitRenderResource", "ReleaseRenderResource",
// "UpdateRenderResourceRHI", detail: the resource's friendly name).
void BeginInitResource(FRenderResource* Resource);
void BeginReleaseResource(FRenderResource* Resource);

class FVertexBuffer : public FRenderResource
{
public:
	FVertexBufferRHIRef VertexBufferRHI;

	void ReleaseRHI() override { VertexBufferRHI.SafeRelease(); }
	const TCHAR* GetFriendlyName() const override { return TEXT("FVertexBuffer"); }
};

class FIndexBuffer : public FRenderResource
{
public:
	FIndexBufferRHIRef IndexBufferRHI;

	void ReleaseRHI() override { IndexBufferRHI.SafeRelease(); }
	const TCHAR* GetFriendlyName() const override { return TEXT("FIndexBuffer"); }
};
