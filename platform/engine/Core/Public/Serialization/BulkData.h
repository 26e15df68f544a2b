#pragma once

// FByteBulkData: a block of bytes that belongs to an asset (texture mip
// levels, raw sound files). It is read or changed only between Lock and
// Unlock; a second Lock before Unlock is refused with null, and Realloc
// works only inside a write lock.

#include "CoreTypes.h"

#include <vector>

enum EBulkDataLockFlags : uint32
{
	LOCK_READ_ONLY = 1,
	LOCK_READ_WRITE = 2
};

class FByteBulkData
{
public:
	FByteBulkData() = default;
	// Copies the bytes; the copy starts unlocked.
	FByteBulkData(const FByteBulkData& Other) : Bytes(Other.Bytes) {}
	FByteBulkData& operator=(const FByteBulkData& Other)
	{
		if (this != &Other) Bytes = Other.Bytes;
		LockMode = 0;
		return *this;
	}

	// The bytes, or null when the data is already locked. An empty block
	// gives a valid pointer that must not be dereferenced.
	void* Lock(uint32 LockFlags)
	{
		if (LockMode != 0 || (LockFlags != LOCK_READ_ONLY && LockFlags != LOCK_READ_WRITE)) return nullptr;
		LockMode = LockFlags;
		return Data();
	}
	const void* LockReadOnly() const
	{
		if (LockMode != 0) return nullptr;
		LockMode = LOCK_READ_ONLY;
		return const_cast<FByteBulkData*>(this)->Data();
	}
	// Resizes the block to Count bytes (new bytes are zero) and returns it;
	// null unless locked for writing or when Count is negative.
	void* Realloc(int64 Count)
	{
		if (LockMode != LOCK_READ_WRITE || Count < 0) return nullptr;
		Bytes.resize(static_cast<size_t>(Count));
		return Data();
	}
	void Unlock() const { LockMode = 0; }

	int64 GetBulkDataSize() const { return static_cast<int64>(Bytes.size()); }
	// Drops the bytes; refused (false) while locked.
	bool RemoveBulkData()
	{
		if (LockMode != 0) return false;
		std::vector<uint8>().swap(Bytes);
		return true;
	}

private:
	uint8* Data()
	{
		static uint8 EmptyBlock = 0;
		return Bytes.empty() ? &EmptyBlock : Bytes.data();
	}

	std::vector<uint8> Bytes;
	mutable uint32 LockMode = 0;
};
