#pragma once

// FRunnable: the work of a thread of its own (FRunnableThread). The thread
// calls Init, then Run when Init succeeded, then Exit. Stop asks Run to end
// early; it may be called from any thread.

#include "CoreTypes.h"

class FRunnable
{
public:
	virtual ~FRunnable() = default;

	virtual bool Init() { return true; }
	virtual uint32 Run() = 0;
	virtual void Stop() {}
	virtual void Exit() {}
};
