/*
 * Runs an FRunnable on a std::thread of its own. Create starts Body, which calls Init, then Run if
 * Init succeeded, and Exit in either case. Kill calls Stop on the runnable, and the destructor
 * waits for Body to end.
 */
#include "HAL/RunnableThread.h"

#include "Containers/StringConv.h"
#include "HAL/Runnable.h"

#include <pthread.h>

#include <string>
#include <system_error>

FRunnableThread* FRunnableThread::Create(
	FRunnable* InRunnable, const TCHAR* ThreadName, uint32 /*InStackSize*/, EThreadPriority /*InThreadPri*/, uint64 /*InThreadAffinityMask*/)
{
	if (!InRunnable) return nullptr;
	FRunnableThread* Thread = new FRunnableThread(InRunnable, ThreadName);
	try
	{
		Thread->Thread = std::thread(&FRunnableThread::Body, Thread);
	}
	catch (const std::system_error&)
	{
		// No thread was started, so the destructor finds nothing to join.
		delete Thread;
		return nullptr;
	}
	return Thread;
}

FRunnableThread::FRunnableThread(FRunnable* InRunnable, const TCHAR* InThreadName)
	: Runnable(InRunnable), ThreadName(InThreadName ? InThreadName : TEXT(""))
{
}

FRunnableThread::~FRunnableThread()
{
	WaitForCompletion();
}

void FRunnableThread::Body()
{
	// The system keeps at most 15 bytes of a thread's name.
	const std::string Name = std::string(TCHAR_TO_UTF8(*ThreadName)).substr(0, 15);
	pthread_setname_np(pthread_self(), Name.c_str());
	if (Runnable->Init()) Runnable->Run();
	Runnable->Exit();
}

void FRunnableThread::WaitForCompletion()
{
	// A thread cannot join itself: a call from within Body returns without waiting.
	if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id()) Thread.join();
}

bool FRunnableThread::Kill(bool bShouldWait)
{
	Runnable->Stop();
	if (bShouldWait) WaitForCompletion();
	return true;
}
