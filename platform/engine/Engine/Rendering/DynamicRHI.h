#pragma once

// The RHI's render-thread entry points, reached through GDynamicRHI.

#include "Rendering/RHI.h"
#include "Rendering/RHICommandList.h"

class FDynamicRHI
{
public:
	FVertexBufferRHIRef CreateVertexBuffer_RenderThread(
		FRHICommandListImmediate& RHICmdList, uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo);
	// Creates the buffer and locks all of it; OutDataBuffer is null when the
	// buffer could not be locked.
	FIndexBufferRHIRef CreateAndLockIndexBuffer_RenderThread(
		FRHICommandListImmediate& RHICmdList, uint32 Stride, uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo, void*& OutDataBuffer);
	void UnlockIndexBuffer_RenderThread(FRHICommandListImmediate& RHICmdList, FIndexBufferRHIParamRef IndexBuffer);
};

extern FDynamicRHI* GDynamicRHI;
