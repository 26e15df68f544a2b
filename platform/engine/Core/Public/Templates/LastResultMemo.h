#pragma once

// The result of a costly function of one value, kept for the value it was
// last asked for. Values count as the same only bit for bit (0 and -0 differ),
// so a kept result is exactly what working it out again would give. Keys
// are plain values without padding: quaternions, vectors, transforms.

#include <cstring>
#include <type_traits>

template <typename KeyType, typename ResultType>
class TLastResultMemo
{
	static_assert(std::is_trivially_copyable_v<KeyType>, "keys are compared as their bytes");

public:
	template <typename ComputeType>
	const ResultType& Get(const KeyType& Key, ComputeType&& Compute)
	{
		if (!bValid || std::memcmp(&Kept, &Key, sizeof(KeyType)) != 0)
		{
			Result = Compute(Key);
			Kept = Key;
			bValid = true;
		}
		return Result;
	}
	// Forgets the kept result (what the function reads besides the key changed).
	void Reset() { bValid = false; }

private:
	bool bValid = false;
	KeyType Kept{};
	ResultType Result{};
};
