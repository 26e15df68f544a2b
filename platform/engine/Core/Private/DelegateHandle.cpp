/*
 * Issues handles numbered from 1 by an atomic counter, so concurrent callers get different IDs.
 */
#include "Delegates/DelegateHandle.h"

#include <atomic>

FDelegateHandle FDelegateHandle::Generate()
{
	static std::atomic<uint64> Next{1};
	FDelegateHandle Handle;
	Handle.ID = Next.fetch_add(1);
	return Handle;
}
