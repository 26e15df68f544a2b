/*
 * Lets threads wait for a flag guarded by a mutex and condition variable. Trigger raises it; a
 * successful Wait lowers it again unless the event is manual-reset, which stays raised until
 * Reset.
 */
#include "HAL/Event.h"

#include <chrono>

void FEvent::Trigger()
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		bTriggered = true;
	}
	if (bManualReset)
		Raised.notify_all();
	else
		Raised.notify_one();
}

void FEvent::Reset()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	bTriggered = false;
}

bool FEvent::Wait(uint32 WaitMs)
{
	std::unique_lock<std::mutex> Lock(Mutex);
	const auto IsRaised = [this] { return bTriggered; };
	// MAX_uint32 means wait without a time limit.
	if (WaitMs == MAX_uint32)
		Raised.wait(Lock, IsRaised);
	else if (!Raised.wait_for(Lock, std::chrono::milliseconds(WaitMs), IsRaised))
		return false;
	if (!bManualReset) bTriggered = false;
	return true;
}
