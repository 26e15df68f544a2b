#pragma once

#include "CoreTypes.h"

// Identifies one binding of a multicast delegate, for removing it again.
class FDelegateHandle
{
public:
	FDelegateHandle() = default;
	static FDelegateHandle Generate();

	friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID == B.ID; }
	friend bool operator!=(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID != B.ID; }

private:
	uint64 ID = 0;
};
