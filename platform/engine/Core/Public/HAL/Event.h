#pragma once

// FEvent: a flag one thread raises (Trigger) and others wait for. An
// auto-reset event lets one waiter through and lowers itself; a manual-reset
// event stays raised until Reset. Waits can be bounded.

#include "CoreTypes.h"

#include <condition_variable>
#include <mutex>

class FEvent
{
public:
	explicit FEvent(bool bInManualReset = false) : bManualReset(bInManualReset) {}
	FEvent(const FEvent&) = delete;
	FEvent& operator=(const FEvent&) = delete;

	void Trigger();
	void Reset();
	// True when the event was raised within WaitMs milliseconds (MAX_uint32: no bound).
	bool Wait(uint32 WaitMs = MAX_uint32);

private:
	std::mutex Mutex;
	std::condition_variable Raised;
	bool bTriggered = false;
	const bool bManualReset;
};
