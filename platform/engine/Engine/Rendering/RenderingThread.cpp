#include "Rendering/RenderingThread.h"

#include "Rendering/RenderCommandLog.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace
{
uint32 CurrentThreadId()
{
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
	void Add(const FString& Name, const FString& Detail, bool bRanOnRenderThread)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (static_cast<int32>(Records.size()) >= StandIn::RenderCommandLogCapacity) Records.pop_front();
		Records.push_back({&Intern(Name), &Intern(Detail), bRanOnRenderThread});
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
		Records.clear();
	}

private:
	// Names and details are type names that repeat across a whole run: each
	// distinct text is kept once and the full log holds pointers to them.
	struct FStoredRecord
	{
		const FString* Name;
		const FString* Detail;
		bool bRanOnRenderThread;
	};
	struct FExactHash
	{
		size_t operator()(const FString& Text) const { return std::hash<std::wstring_view>()(std::wstring_view(*Text, Text.Len())); }
	};
	struct FExactEqual
	{
		bool operator()(const FString& A, const FString& B) const { return A.Equals(B, ESearchCase::CaseSensitive); }
	};
	const FString& Intern(const FString& Text) { return *Texts.insert(Text).first; }

	std::mutex Mutex;
	std::deque<FStoredRecord> Records;
	std::unordered_set<FString, FExactHash, FExactEqual> Texts;
};

struct FQueuedCommand
{
	FString Name;
	FString Detail;
	StandIn::FRenderCommandWork Work;
};

void Run(const FQueuedCommand& Command, bool bOnRenderThread)
{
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
		Worker.join();
	}
	bool IsRunning() const { return RenderThreadId.load() != 0; }
	bool IsCurrentThread() const { return RenderThreadId.load() == CurrentThreadId(); }

	// False (nothing queued) once the worker has stopped taking commands.
	bool Push(FQueuedCommand& Command)
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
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
			if (Queue.empty()) break;
			FQueuedCommand Command = std::move(Queue.front());
			Queue.pop_front();
			Lock.unlock();
			Run(Command, true);
			Lock.lock();
			++Completed;
			Done.notify_all();
		}
		// From here on commands run where they are enqueued.
		bAcceptsCommands = false;
		RenderThreadId.store(0);
		Done.notify_all();
	}

	std::mutex Mutex;
	std::condition_variable Ready;
	std::condition_variable Wake;
	std::condition_variable Done;
	std::deque<FQueuedCommand> Queue;
	uint64 Enqueued = 0;
	uint64 Completed = 0;
	bool bStopRequested = false;
	bool bAcceptsCommands = false;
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
void EnqueueRenderCommand(const TCHAR* Name, FRenderCommandWork Work, const FString& Detail)
{
	FQueuedCommand Command{FString(Name), Detail, std::move(Work)};
	FRenderingThread& Thread = FRenderingThread::Get();
	if (IsInRenderingThread()) Run(Command, Thread.IsRunning());
	else if (!Thread.Push(Command)) Run(Command, false);
}

uint32 GetCurrentThreadIdForRendering()
{
	return CurrentThreadId();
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
