/*
 * Makes vertex and index buffers in plain memory and fills them from the create info. A lock hands
 * out a pointer straight into the buffer's bytes, so writes take effect at once and unlocking only
 * lets the next lock succeed. The render-thread methods ignore the command list and forward to the
 * free functions.
 */
#include "Rendering/DynamicRHI.h"

namespace
{
void CopyInitialData(FRHIBuffer& Buffer, FRHIResourceCreateInfo& CreateInfo)
{
	FResourceArrayInterface* Array = CreateInfo.ResourceArray;
	if (!Array) return;
	// A 100-byte array fills a 64-byte buffer with its first 64 bytes; a 40-byte one leaves the
	// last 24 zero.
	const uint32 Count = FMath::Min(Array->GetResourceDataSize(), Buffer.GetSize());
	if (Count > 0 && Array->GetResourceData()) FMemory::Memcpy(Buffer.GetWritableData(), Array->GetResourceData(), Count);
	// Comes after the copy, since the array may free its memory here, and also runs when nothing
	// was copied.
	Array->Discard();
}

FDynamicRHI TheDynamicRHI;
}

FDynamicRHI* GDynamicRHI = &TheDynamicRHI;

FVertexBufferRHIRef RHICreateVertexBuffer(uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo)
{
	FVertexBufferRHIRef Buffer = FRHIVertexBuffer::Create(Size, InUsage);
	CopyInitialData(*Buffer, CreateInfo);
	return Buffer;
}

void* RHILockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer, uint32 Offset, uint32 SizeRHI, EResourceLockMode /*LockMode*/)
{
	return VertexBuffer ? VertexBuffer->Lock(Offset, SizeRHI) : nullptr;
}

void RHIUnlockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer)
{
	if (VertexBuffer) VertexBuffer->Unlock();
}

FIndexBufferRHIRef RHICreateIndexBuffer(uint32 Stride, uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo)
{
	FIndexBufferRHIRef Buffer = FRHIIndexBuffer::Create(Stride, Size, InUsage);
	CopyInitialData(*Buffer, CreateInfo);
	return Buffer;
}

void RHIUnlockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer)
{
	if (IndexBuffer) IndexBuffer->Unlock();
}

FVertexBufferRHIRef FDynamicRHI::CreateVertexBuffer_RenderThread(
	FRHICommandListImmediate& /*RHICmdList*/, uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo)
{
	return RHICreateVertexBuffer(Size, InUsage, CreateInfo);
}

FIndexBufferRHIRef FDynamicRHI::CreateAndLockIndexBuffer_RenderThread(
	FRHICommandListImmediate& /*RHICmdList*/, uint32 Stride, uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo, void*& OutDataBuffer)
{
	FIndexBufferRHIRef Buffer = RHICreateIndexBuffer(Stride, Size, InUsage, CreateInfo);
	// The initial data is in place before the lock. The buffer is returned locked, and until it is
	// unlocked another lock gives null.
	OutDataBuffer = Buffer->Lock(0, Size);
	return Buffer;
}

void FDynamicRHI::UnlockIndexBuffer_RenderThread(FRHICommandListImmediate& /*RHICmdList*/, FIndexBufferRHIParamRef IndexBuffer)
{
	RHIUnlockIndexBuffer(IndexBuffer);
}
