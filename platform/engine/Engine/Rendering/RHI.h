#pragma once

// Creating, locking and unlocking the headless RHI's buffers. Creation
// copies the initial data (the create info's resource array) into the new
// buffer; a resource array larger than the buffer is cut to its size, a
// smaller one leaves the rest zero.

#include "Rendering/RHIResources.h"

namespace ERHIFeatureLevel
{
enum Type
{
	ES2,
	ES3_1,
	SM4,
	SM5,
	Num
};
}

enum EBufferUsageFlags : uint32
{
	BUF_None = 0x0000,
	BUF_Static = 0x0001,
	BUF_Dynamic = 0x0002,
	BUF_Volatile = 0x0004
};

enum EResourceLockMode
{
	RLM_ReadOnly,
	RLM_WriteOnly,
	RLM_Num
};

// Memory handed to the RHI for a new resource; the RHI copies it and then
// calls Discard.
class FResourceArrayInterface
{
public:
	virtual ~FResourceArrayInterface() = default;
	virtual const void* GetResourceData() const = 0;
	virtual uint32 GetResourceDataSize() const = 0;
	virtual void Discard() = 0;
	virtual bool IsStatic() const = 0;
	virtual bool GetAllowCPUAccess() const = 0;
	virtual void SetAllowCPUAccess(bool bInNeedsCPUAccess) = 0;
};

struct FClearValueBinding
{
};

struct FRHIResourceCreateInfo
{
	FRHIResourceCreateInfo() = default;
	explicit FRHIResourceCreateInfo(FResourceArrayInterface* InResourceArray) : ResourceArray(InResourceArray) {}

	FResourceArrayInterface* ResourceArray = nullptr;
	FClearValueBinding ClearValueBinding;
	const TCHAR* DebugName = nullptr;
};

FVertexBufferRHIRef RHICreateVertexBuffer(uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo);
void* RHILockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer, uint32 Offset, uint32 SizeRHI, EResourceLockMode LockMode);
void RHIUnlockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer);

FIndexBufferRHIRef RHICreateIndexBuffer(uint32 Stride, uint32 Size, uint32 InUsage, FRHIResourceCreateInfo& CreateInfo);
void RHIUnlockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer);
