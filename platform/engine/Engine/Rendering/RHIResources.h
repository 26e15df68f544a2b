#pragma once

// GPU resources of the headless RHI. A buffer holds a byte copy of what was
// uploaded, so tests can read what the GPU would have received. Resources
// are reference counted and freed with their last reference.

#include "CoreMinimal.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

class FRHIResource
{
public:
	FRHIResource() { ++LiveCount(); }
	FRHIResource(const FRHIResource&) = delete;
	FRHIResource& operator=(const FRHIResource&) = delete;
	virtual ~FRHIResource() { --LiveCount(); }

	uint32 AddRef() const { return ++NumRefs; }
	// References held now: a cache holding the only one knows the resource is let go elsewhere.
	uint32 GetRefCount() const { return NumRefs.load(); }
	uint32 Release() const
	{
		const uint32 Left = --NumRefs;
		if (Left == 0) delete this;
		return Left;
	}

	// Resources alive now, of every kind (for leak checks).
	static int32 GetNumLiveResources() { return LiveCount().load(); }

private:
	static std::atomic<int32>& LiveCount()
	{
		static std::atomic<int32> Count{0};
		return Count;
	}

	mutable std::atomic<uint32> NumRefs{0};
};

template <typename T>
class TRefCountPtr
{
public:
	TRefCountPtr() = default;
	TRefCountPtr(T* InReference) : Reference(InReference)
	{
		if (Reference) Reference->AddRef();
	}
	TRefCountPtr(const TRefCountPtr& Other) : TRefCountPtr(Other.Reference) {}
	TRefCountPtr(TRefCountPtr&& Other) noexcept : Reference(std::exchange(Other.Reference, nullptr)) {}
	~TRefCountPtr() { SafeRelease(); }
	TRefCountPtr& operator=(T* InReference)
	{
		// A frame's record takes the same references as the last one's, in
		// place: the count (often in memory nothing else reads) is left be.
		if (InReference == Reference) return *this;
		if (InReference) InReference->AddRef();
		T* Old = std::exchange(Reference, InReference);
		if (Old) Old->Release();
		return *this;
	}
	TRefCountPtr& operator=(const TRefCountPtr& Other) { return *this = Other.Reference; }
	TRefCountPtr& operator=(TRefCountPtr&& Other) noexcept
	{
		if (this != &Other)
		{
			SafeRelease();
			Reference = std::exchange(Other.Reference, nullptr);
		}
		return *this;
	}

	T* GetReference() const { return Reference; }
	T* operator->() const { return Reference; }
	operator T*() const { return Reference; }
	bool IsValid() const { return Reference != nullptr; }
	void SafeRelease()
	{
		if (T* Old = std::exchange(Reference, nullptr)) Old->Release();
	}

private:
	T* Reference = nullptr;
};

// A buffer's bytes and its single lock. The bytes lie right behind the
// buffer object, in one allocation with it (see Create).
class FRHIBuffer : public FRHIResource
{
public:
	uint32 GetSize() const { return Size; }
	uint32 GetUsage() const { return Usage; }
	// The uploaded bytes (GetSize() of them), zero until written.
	const uint8* GetData() const { return Bytes; }
	uint8* GetWritableData() { return Bytes; }
	bool IsLocked() const { return bLocked; }

	// Null when already locked or when the range does not lie inside the buffer.
	void* Lock(uint32 Offset, uint32 LockSize)
	{
		if (bLocked || Offset > Size || LockSize > Size - Offset) return nullptr;
		bLocked = true;
		static uint8 EmptyRange = 0;
		return Size == 0 ? &EmptyRange : Bytes + Offset;
	}
	void Unlock() { bLocked = false; }

	// Frees what Create allocated (the object and its bytes).
	static void operator delete(void* Memory) { ::operator delete(Memory); }

protected:
	FRHIBuffer(uint32 InSize, uint32 InUsage, uint8* InBytes) : Size(InSize), Usage(InUsage), Bytes(InBytes) {}

	// A buffer of type T with Size zeroed bytes behind it.
	template <typename T, typename... ArgTypes>
	static T* Create(uint32 Size, ArgTypes... Args)
	{
		constexpr size_t Align = alignof(std::max_align_t);
		constexpr size_t Offset = (sizeof(T) + Align - 1) / Align * Align;
		void* Memory = ::operator new(Offset + Size);
		uint8* Bytes = static_cast<uint8*>(Memory) + Offset;
		std::memset(Bytes, 0, Size);
		return ::new (Memory) T(Args..., Size, Bytes);
	}

private:
	uint32 Size;
	uint32 Usage;
	uint8* Bytes;
	bool bLocked = false;
};

class FRHIVertexBuffer : public FRHIBuffer
{
public:
	static FRHIVertexBuffer* Create(uint32 Size, uint32 Usage) { return FRHIBuffer::Create<FRHIVertexBuffer>(Size, Usage); }

private:
	friend class FRHIBuffer;
	FRHIVertexBuffer(uint32 InUsage, uint32 InSize, uint8* InBytes) : FRHIBuffer(InSize, InUsage, InBytes) {}
};

class FRHIIndexBuffer : public FRHIBuffer
{
public:
	static FRHIIndexBuffer* Create(uint32 Stride, uint32 Size, uint32 Usage) { return FRHIBuffer::Create<FRHIIndexBuffer>(Size, Stride, Usage); }
	uint32 GetStride() const { return Stride; }

private:
	friend class FRHIBuffer;
	FRHIIndexBuffer(uint32 InStride, uint32 InUsage, uint32 InSize, uint8* InBytes) : FRHIBuffer(InSize, InUsage, InBytes), Stride(InStride) {}
	uint32 Stride;
};

class FRHIUniformBuffer : public FRHIResource
{
};

// A texture on the render side; headless, a handle without texels.
class FRHITexture : public FRHIResource
{
};

class FRHITexture2D : public FRHITexture
{
};

using FVertexBufferRHIRef = TRefCountPtr<FRHIVertexBuffer>;
using FIndexBufferRHIRef = TRefCountPtr<FRHIIndexBuffer>;
using FUniformBufferRHIRef = TRefCountPtr<FRHIUniformBuffer>;
using FTexture2DRHIRef = TRefCountPtr<FRHITexture2D>;
using FVertexBufferRHIParamRef = FRHIVertexBuffer*;
using FIndexBufferRHIParamRef = FRHIIndexBuffer*;
using FUniformBufferRHIParamRef = FRHIUniformBuffer*;
