/*
 * Checks worker threads, the atomic counter, events and the queue. A recording runnable logs its
 * calls on the worker, and the tests read the log only after the thread has been waited for.
 * Events are tried on one thread with short timeouts and once across two threads. The queue is
 * tested for order and ownership, then with one producer against one consumer.
 */
#include "Containers/Queue.h"
#include "HAL/Event.h"
#include "HAL/Runnable.h"
#include "HAL/RunnableThread.h"
#include "HAL/ThreadSafeCounter.h"
#include "Templates/SharedPointer.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

namespace
{
// Records the calls it gets and the name of the thread that ran it.
struct FRecordingRunnable : FRunnable
{
	explicit FRecordingRunnable(bool bInInitSucceeds = true) : bInitSucceeds(bInInitSucceeds) {}
	bool Init() override
	{
		Calls += "Init ";
		// Sixteen bytes hold the longest thread name Linux allows, fifteen characters and the
		// closing NUL.
		char Name[16] = {};
		pthread_getname_np(pthread_self(), Name, sizeof(Name));
		ThreadName = Name;
		return bInitSucceeds;
	}
	uint32 Run() override
	{
		Calls += "Run ";
		// Bounded: ends when asked, or after a few seconds at most.
		StopRequested.Wait(bWaitForStop ? 5000 : 0);
		return 0;
	}
	// Called from the thread that wants the end; it touches only the event and leaves the log to
	// the worker.
	void Stop() override { StopRequested.Trigger(); }
	void Exit() override { Calls += "Exit"; }

	bool bInitSucceeds;
	bool bWaitForStop = false;
	// Written without a lock, so it may be read only after delete or Kill(true) has waited for the
	// worker.
	std::string Calls;
	std::string ThreadName;
	// Manual reset: a stop requested before Run starts to wait stays raised and ends that wait at
	// once.
	FEvent StopRequested{true};
};
}

TEST(RunnableThread, RunsInitRunExitOnANamedThreadAndDeletingWaits)
{
	const struct
	{
		// A failed Init skips Run, yet Exit is still called.
		bool bInitSucceeds;
		const char* Calls;
	} Cases[] = {{true, "Init Run Exit"}, {false, "Init Exit"}};
	for (const auto& Case : Cases)
	{
		FRecordingRunnable Runnable(Case.bInitSucceeds);
		FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("QuarelNetwork"));
		ASSERT_NE(Thread, nullptr);
		EXPECT_EQ(Thread->GetThreadName(), FString(TEXT("QuarelNetwork")));
		delete Thread;
		EXPECT_EQ(Runnable.Calls, Case.Calls);
		EXPECT_EQ(Runnable.ThreadName, "QuarelNetwork");
	}
	EXPECT_EQ(FRunnableThread::Create(nullptr, TEXT("none")), nullptr);
}

TEST(RunnableThread, KillAsksTheRunnableToStopAndWaits)
{
	FRecordingRunnable Runnable;
	Runnable.bWaitForStop = true;
	FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("a name longer than fifteen bytes"));
	ASSERT_NE(Thread, nullptr);
	Thread->Kill(true);
	EXPECT_EQ(Runnable.Calls, "Init Run Exit");
	// The system name is cut to its first fifteen characters.
	EXPECT_EQ(Runnable.ThreadName, "a name longer t");
	delete Thread;
}

TEST(ThreadSafeCounter, ReturnsNewValuesFromStepsAndOldValuesFromSetAndAdd)
{
	FThreadSafeCounter Counter;
	EXPECT_EQ(Counter.GetValue(), 0);
	EXPECT_EQ(Counter.Increment(), 1);
	EXPECT_EQ(Counter.Increment(), 2);
	EXPECT_EQ(Counter.Decrement(), 1);
	// Add returns the old 1 and leaves 6, Subtract returns 6 and leaves 4, Set returns 4, and
	// Reset returns -3 and leaves 0.
	EXPECT_EQ(Counter.Add(5), 1);
	EXPECT_EQ(Counter.Subtract(2), 6);
	EXPECT_EQ(Counter.Set(-3), 4);
	EXPECT_EQ(Counter.Reset(), -3);
	EXPECT_EQ(Counter.GetValue(), 0);
}

TEST(Event, AutoResetLetsOneWaitThroughManualResetStaysRaised)
{
	FEvent Auto(false);
	EXPECT_FALSE(Auto.Wait(0));
	Auto.Trigger();
	// The trigger came before the wait and is remembered; this wait uses it up, so the next one
	// times out.
	EXPECT_TRUE(Auto.Wait(0));
	EXPECT_FALSE(Auto.Wait(1));

	FEvent Manual(true);
	Manual.Trigger();
	EXPECT_TRUE(Manual.Wait(0));
	EXPECT_TRUE(Manual.Wait(0));
	Manual.Reset();
	EXPECT_FALSE(Manual.Wait(1));
}

TEST(Event, AWaitEndsWhenAnotherThreadTriggers)
{
	FEvent Ready(false);
	std::thread Other([&Ready] { Ready.Trigger(); });
	// Either order works, as an early trigger is kept. The ten seconds are only a ceiling for a
	// failing run.
	EXPECT_TRUE(Ready.Wait(10000));
	Other.join();
}

TEST(Queue, KeepsOrderAndMovesItemsOut)
{
	TQueue<TSharedPtr<int>> Queue;
	EXPECT_TRUE(Queue.IsEmpty());
	TSharedPtr<int> First(new int(1));
	Queue.Enqueue(std::move(First));
	EXPECT_FALSE(First.IsValid());
	Queue.Enqueue(TSharedPtr<int>(new int(2)));
	TSharedPtr<int> Out;
	ASSERT_TRUE(Queue.Dequeue(Out));
	EXPECT_EQ(*Out, 1);
	// The queue holds no reference to a taken item.
	EXPECT_TRUE(Out.IsUnique());
	ASSERT_TRUE(Queue.Dequeue(Out));
	EXPECT_EQ(*Out, 2);
	EXPECT_FALSE(Queue.Dequeue(Out));
	Queue.Enqueue(TSharedPtr<int>(new int(3)));
	// Emptying also has to work after the queue was drained and filled again.
	Queue.Empty();
	EXPECT_TRUE(Queue.IsEmpty());
}

TEST(Queue, OneProducerAndOneConsumerSeeEveryItemOnceInOrder)
{
	constexpr int Count = 100000;
	TQueue<int> Queue;
	std::thread Producer([&Queue] {
		for (int I = 0; I < Count; ++I) Queue.Enqueue(I);
	});
	std::vector<int> Seen;
	Seen.reserve(Count);
	// Bounded: the producer never blocks, so the items arrive in finite time.
	while (static_cast<int>(Seen.size()) < Count)
	{
		int Item = -1;
		// A failed Dequeue means the producer is behind, so the loop just tries again.
		if (Queue.Dequeue(Item)) Seen.push_back(Item);
	}
	// The thread must be joined before its object is destroyed, or the program terminates.
	Producer.join();
	for (int I = 0; I < Count; ++I) ASSERT_EQ(Seen[I], I);
	EXPECT_TRUE(Queue.IsEmpty());
}
