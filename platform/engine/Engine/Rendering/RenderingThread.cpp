/*
 * Runs render commands inline or on a single worker thread, and records each finished one in a
 * bounded log. EnqueueRenderCommand interns the texts, then either runs the command itself or
 * pushes it onto the queue that the worker drains; both ways end in Run, which does the work and
 * logs it. One mutex guards the queue, its counters and its flags, while the log has a mutex of
 * its own. The worker's published id doubles as the running flag, with 0 meaning that there is no
 * worker.
 */
#include "Rendering/RenderingThread.h"

#include "Rendering/RenderCommandLog.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace
{
uint32 CurrentThreadId()
{
	// Ids start at 1, which leaves 0 free to mean that no render thread runs.
	static std::atomic<uint32> NextId{1};
	thread_local const uint32 Id = NextId++;
	return Id;
}

class FRenderCommandLogStore
{
public:
	// Never destroyed: the render thread may still log while the program exits.
	static FRenderCommandLogStore& Get()
	{
		static FRenderCommandLogStore* const Store = new FRenderCommandLogStore();
		return *Store;
	}
	// Command names and details are type names that repeat across a whole
	// run: each distinct text is kept once, and queued commands and the log
	// hold pointers to it.
	const FString* Intern(std::wstring_view Text)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		auto Found = Texts.find(Text);
		if (Found != Texts.end()) return Found->second.get();
		auto Stored = std::make_unique<FString>(static_cast<int32>(Text.size()), Text.data());
		const FString* Result = Stored.get();
		// The key views the stored string's own characters, not the caller's, whose text may be
		// gone later. The string sits on the heap, so a rehash does not move it.
		Texts.emplace(std::wstring_view(**Result, Result->Len()), std::move(Stored));
		return Result;
	}
	// Intern for a thread that mostly repeats a few texts: those it interned
	// last are compared first, without the lock and the hash.
	const FString* InternRecent(std::wstring_view Text)
	{
		thread_local const FString* Recent[4] = {};
		thread_local uint32 NextRecent = 0;
		for (const FString* Stored : Recent)
		{
			if (Stored && std::wstring_view(**Stored, Stored->Len()) == Text) return Stored;
		}
		const FString* Result = Intern(Text);
		// A ring of four: the fifth distinct text lands at 4 % 4 = 0 and replaces the oldest. The
		// pointers cannot dangle, because interned texts are not erased.
		Recent[NextRecent++ % 4] = Result;
		return Result;
	}
	void Add(const FString* Name, const FString* Detail, bool bRanOnRenderThread)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// The oldest record goes before the new one is added, so the log holds at most 4096.
		if (static_cast<int32>(Records.size()) >= StandIn::RenderCommandLogCapacity) Records.pop_front();
		Records.push_back({Name, Detail, bRanOnRenderThread});
	}
	TArray<FRenderCommandRecord> Copy()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		TArray<FRenderCommandRecord> Result;
		for (const FStoredRecord& Record : Records) Result.Add({*Record.Name, *Record.Detail, Record.bRanOnRenderThread});
		return Result;
	}
	void Clear()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Only the records go. The texts must stay, since queued commands and each thread's recent
		// list still point at them.
		Records.clear();
	}

private:
	struct FStoredRecord
	{
		const FString* Name;
		const FString* Detail;
		bool bRanOnRenderThread;
	};

	std::mutex Mutex;
	std::deque<FStoredRecord> Records;
	std::unordered_map<std::wstring_view, std::unique_ptr<FString>> Texts;
};

struct FQueuedCommand
{
	const FString* Name;
	const FString* Detail;
	StandIn::FRenderCommandWork Work;
};

void Run(const FQueuedCommand& Command, bool bOnRenderThread)
{
	// Logged after the work is done, so a command that runs inline inside another one is recorded
	// before the outer one.
	Command.Work(FRHICommandListExecutor::GetImmediateCommandList());
	FRenderCommandLogStore::Get().Add(Command.Name, Command.Detail, bOnRenderThread);
}

// The render thread: one worker that runs queued commands in order.
class FRenderingThread
{
public:
	static FRenderingThread& Get()
	{
		static FRenderingThread Thread;
		return Thread;
	}
	~FRenderingThread() { Stop(); }

	void Start()
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		if (Worker.joinable()) return;
		bStopRequested = false;
		bAcceptsCommands = true;
		// The new thread cannot pass its first lock until the wait below releases Mutex, so its
		// notification is not missed.
		Worker = std::thread([this] { Loop(); });
		// The worker publishes its id before it takes the first command.
		Ready.wait(Lock, [this] { return RenderThreadId.load() != 0; });
	}
	// Runs what is queued, then ends the worker.
	void Stop()
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (!Worker.joinable()) return;
			bStopRequested = true;
		}
		Wake.notify_all();
		// Joined with Mutex released, because Loop needs it to drain the queue and finish.
		Worker.join();
	}
	bool IsRunning() const { return RenderThreadId.load() != 0; }
	bool IsCurrentThread() const { return RenderThreadId.load() == CurrentThreadId(); }

	// False (nothing queued) once the worker has stopped taking commands.
	bool Push(FQueuedCommand& Command)
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			// A refused command has not been moved from, so the caller can still run it.
			if (!bAcceptsCommands) return false;
			Queue.push_back(std::move(Command));
			++Enqueued;
		}
		Wake.notify_all();
		return true;
	}
	void Flush()
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		// Only commands queued before this point count. With 7 enqueued and 5 completed it waits
		// for Completed to reach 7, however many are pushed meanwhile.
		const uint64 Target = Enqueued;
		Done.wait(Lock, [this, Target] { return Completed >= Target || !bAcceptsCommands; });
	}

private:
	void Loop()
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		RenderThreadId.store(CurrentThreadId());
		Ready.notify_all();
		for (;;)
		{
			Wake.wait(Lock, [this] { return bStopRequested || !Queue.empty(); });
			// Waking to an empty queue means a stop was requested; while commands remain they are
			// run first, so stopping loses none.
			if (Queue.empty()) break;
			FQueuedCommand Command = std::move(Queue.front());
			Queue.pop_front();
			// The command runs without the lock, so other threads can go on queueing meanwhile.
			Lock.unlock();
			Run(Command, true);
			Lock.lock();
			++Completed;
			Done.notify_all();
		}
		// From here on commands run where they are enqueued.
		bAcceptsCommands = false;
		// Changed under the same lock as the last check for an empty queue: a push either came
		// before that check and was run, or is refused.
		RenderThreadId.store(0);
		Done.notify_all();
	}

	std::mutex Mutex;
	std::condition_variable Ready;
	std::condition_variable Wake;
	std::condition_variable Done;
	std::deque<FQueuedCommand> Queue;
	// Neither counter is reset when the worker restarts; they are equal again whenever the queue
	// has drained.
	uint64 Enqueued = 0;
	uint64 Completed = 0;
	bool bStopRequested = false;
	bool bAcceptsCommands = false;
	// Atomic because IsRunning and IsCurrentThread read it without taking Mutex.
	std::atomic<uint32> RenderThreadId{0};
	std::thread Worker;
};
}

bool GIsThreadedRendering = false;
bool GIsGameThreadIdInitialized = true;
uint32 GGameThreadId = CurrentThreadId();

bool IsInGameThread()
{
	return !GIsGameThreadIdInitialized || CurrentThreadId() == GGameThreadId;
}

void MarkCurrentThreadAsGameThread()
{
	GGameThreadId = CurrentThreadId();
	GIsGameThreadIdInitialized = true;
}

bool IsInRenderingThread()
{
	const FRenderingThread& Thread = FRenderingThread::Get();
	return !Thread.IsRunning() || Thread.IsCurrentThread();
}

void StartRenderingThread()
{
	FRenderingThread::Get().Start();
	GIsThreadedRendering = true;
}

void StopRenderingThread()
{
	FRenderingThread& Thread = FRenderingThread::Get();
	// The render thread cannot join itself, so a stop requested from a command does nothing.
	if (Thread.IsCurrentThread()) return;
	Thread.Stop();
	GIsThreadedRendering = false;
}

void FlushRenderingCommands()
{
	FRenderingThread& Thread = FRenderingThread::Get();
	if (!Thread.IsRunning() || Thread.IsCurrentThread()) return;
	Thread.Flush();
}

FRHICommandListImmediate& FRHICommandListExecutor::GetImmediateCommandList()
{
	static FRHICommandListImmediate List;
	return List;
}

namespace StandIn
{
void EnqueueRenderCommand(const TCHAR* Name, FRenderCommandWork Work, const TCHAR* Detail)
{
	FRenderCommandLogStore& Log = FRenderCommandLogStore::Get();
	FQueuedCommand Command{Log.InternRecent(Name ? Name : TEXT("")), Log.InternRecent(Detail ? Detail : TEXT("")), std::move(Work)};
	FRenderingThread& Thread = FRenderingThread::Get();
	// This also holds when there is no worker, so the record takes IsRunning to tell the two cases
	// apart. If the worker stops between this check and the push, the command runs here instead of
	// being lost.
	if (IsInRenderingThread())
		Run(Command, Thread.IsRunning());
	else if (!Thread.Push(Command))
		Run(Command, false);
}

TArray<FRenderCommandRecord> GetRenderCommandLog()
{
	return FRenderCommandLogStore::Get().Copy();
}

TArray<FString> GetRenderCommandNames()
{
	TArray<FString> Names;
	for (const FRenderCommandRecord& Record : GetRenderCommandLog()) Names.Add(Record.Name);
	return Names;
}

void ClearRenderCommandLog()
{
	FRenderCommandLogStore::Get().Clear();
}
}
