#pragma once

// FRunnableThread: a named thread that runs one FRunnable. Deleting the
// thread object waits for the runnable to return; it never kills it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <thread>

class FRunnable;

enum EThreadPriority
{
	TPri_Normal,
	TPri_AboveNormal,
	TPri_BelowNormal,
	TPri_Highest,
	TPri_Lowest,
	TPri_SlightlyBelowNormal,
	TPri_TimeCritical
};

class FRunnableThread
{
public:
	// Null without a runnable or when the thread cannot start. The stack
	// size, priority and affinity are accepted and left to the system
	// (its default stack, normal priority, every processor).
	static FRunnableThread* Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 InStackSize = 0, EThreadPriority InThreadPri = TPri_Normal,
		uint64 InThreadAffinityMask = ~uint64(0));

	~FRunnableThread();
	FRunnableThread(const FRunnableThread&) = delete;
	FRunnableThread& operator=(const FRunnableThread&) = delete;

	// Blocks until the runnable has returned from Run and Exit.
	void WaitForCompletion();
	// Asks the runnable to stop; with bShouldWait also waits for it.
	bool Kill(bool bShouldWait = true);
	const FString& GetThreadName() const { return ThreadName; }

private:
	FRunnableThread(FRunnable* InRunnable, const TCHAR* InThreadName);
	void Body();

	FRunnable* Runnable;
	FString ThreadName;
	std::thread Thread;
};
