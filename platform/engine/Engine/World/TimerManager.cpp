/*
 * Keeps timers in an unsorted list and fires the due ones as Tick advances an internal clock. The
 * SetTimer overloads wrap their callbacks in the same three functions, so the rest of the code
 * need not know which kind it holds. Tick picks one due timer at a time and scans the list again
 * after it, because a callback may set, clear or pause timers.
 */
#include "World/TimerManager.h"

#include <algorithm>

template <typename DelegateType>
FTimerManager::FTimer FTimerManager::MakeTimer(const DelegateType& Delegate)
{
	FTimer Timer;
	// Each lambda holds its own copy of the delegate, so the timer does not depend on the caller's
	// one.
	Timer.Call = [Delegate]() { Delegate.ExecuteIfBound(); };
	Timer.IsAlive = [Delegate]() { return Delegate.IsBound(); };
	Timer.IsBoundTo = [Delegate](const void* Object) { return Delegate.IsBoundToObject(Object); };
	return Timer;
}

uint64 FTimerManager::AddTimer(FTimer&& Timer, FTimerHandle& InOutHandle, float InRate, bool InbLoop, float InFirstDelay)
{
	// The old timer goes before the rate is checked, so a rate of zero or less simply clears: the
	// handle ends up invalid and the result is 0.
	ClearTimer(InOutHandle);
	if (InRate <= 0.0f) return 0;
	Timer.Handle = NextHandle++;
	Timer.Order = NextOrder++;
	Timer.Rate = InRate;
	Timer.bLoop = InbLoop;
	// A negative first delay means the rate is used; zero is a real delay and makes the timer due
	// at once on the clock.
	Timer.ExpireTime = InternalTime + (InFirstDelay >= 0.0f ? InFirstDelay : InRate);
	InOutHandle.Handle = Timer.Handle;
	Timers.push_back(std::move(Timer));
	return InOutHandle.Handle;
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool InbLoop, float InFirstDelay)
{
	AddTimer(MakeTimer(InDelegate), InOutHandle, InRate, InbLoop, InFirstDelay);
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDynamicDelegate& InDelegate, float InRate, bool InbLoop, float InFirstDelay)
{
	AddTimer(MakeTimer(InDelegate), InOutHandle, InRate, InbLoop, InFirstDelay);
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool InbLoop, float InFirstDelay)
{
	FTimer Timer;
	Timer.Call = std::move(Callback);
	// A plain callback has no object to watch, so it counts as alive throughout and
	// ClearAllTimersForObject does not match it.
	Timer.IsAlive = [] { return true; };
	Timer.IsBoundTo = [](const void*) { return false; };
	AddTimer(std::move(Timer), InOutHandle, InRate, InbLoop, InFirstDelay);
}

FTimerManager::FTimer* FTimerManager::Find(FTimerHandle Handle)
{
	if (!Handle.IsValid()) return nullptr;
	for (FTimer& Timer : Timers)
	{
		if (Timer.Handle == Handle.Handle) return &Timer;
	}
	return nullptr;
}

const FTimerManager::FTimer* FTimerManager::Find(FTimerHandle Handle) const
{
	return const_cast<FTimerManager*>(this)->Find(Handle);
}

void FTimerManager::Remove(uint64 Handle)
{
	Timers.erase(std::remove_if(Timers.begin(), Timers.end(), [Handle](const FTimer& Timer) { return Timer.Handle == Handle; }), Timers.end());
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
	if (InHandle.IsValid()) Remove(InHandle.Handle);
	InHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
	if (!Object) return;
	Timers.erase(std::remove_if(Timers.begin(), Timers.end(), [Object](const FTimer& Timer) { return Timer.IsBoundTo(Object); }), Timers.end());
}

void FTimerManager::PauseTimer(FTimerHandle InHandle)
{
	FTimer* Timer = Find(InHandle);
	if (!Timer || Timer->bPaused) return;
	Timer->bPaused = true;
	// The clock runs on during a pause, so the time left is kept instead. A timer due at 5 and
	// paused at 3 keeps 2; resumed at 10, it is due at 12.
	Timer->PausedRemaining = Timer->ExpireTime - InternalTime;
}

void FTimerManager::UnPauseTimer(FTimerHandle InHandle)
{
	FTimer* Timer = Find(InHandle);
	if (!Timer || !Timer->bPaused) return;
	Timer->bPaused = false;
	Timer->ExpireTime = InternalTime + Timer->PausedRemaining;
}

bool FTimerManager::TimerExists(FTimerHandle InHandle) const
{
	return Find(InHandle) != nullptr;
}

bool FTimerManager::IsTimerActive(FTimerHandle InHandle) const
{
	const FTimer* Timer = Find(InHandle);
	return Timer && !Timer->bPaused && Timer->IsAlive();
}

float FTimerManager::GetTimerRemaining(FTimerHandle InHandle) const
{
	const FTimer* Timer = Find(InHandle);
	if (!Timer) return -1.0f;
	return static_cast<float>(Timer->bPaused ? Timer->PausedRemaining : Timer->ExpireTime - InternalTime);
}

void FTimerManager::Tick(float DeltaTime)
{
	InternalTime += DeltaTime;
	// Handles are given out in rising order, so those from this value on belong to timers set
	// during this tick.
	const uint64 FirstSetDuringTick = NextHandle;
	// Timers whose object is gone are dropped without firing.
	Timers.erase(std::remove_if(Timers.begin(), Timers.end(), [](const FTimer& Timer) { return !Timer.IsAlive(); }), Timers.end());

	for (;;)
	{
		// The earliest due timer; timers set while firing wait for their own time.
		const FTimer* Next = nullptr;
		for (const FTimer& Timer : Timers)
		{
			if (Timer.bPaused || Timer.ExpireTime > InternalTime || Timer.Handle >= FirstSetDuringTick) continue;
			if (!Next || Timer.ExpireTime < Next->ExpireTime || (Timer.ExpireTime == Next->ExpireTime && Timer.Order < Next->Order)) Next = &Timer;
		}
		if (!Next) break;
		// A copy, since the removal below or the callback itself may move or erase the stored
		// timer.
		FTimer Firing = *Next;
		// An earlier callback of this same tick may have ended the bound object.
		if (!Firing.IsAlive())
		{
			Remove(Firing.Handle);
			continue;
		}
		int32 CallCount = 1;
		if (Firing.bLoop)
		{
			// A long frame is made up for with several calls. With rate 0.5, due at 1.0 and the
			// clock at 2.2, 1.2 / 0.5 truncates to 2, plus 1 gives 3 calls, and the next expiry is
			// 2.5. AddTimer admits only positive rates, so the division holds.
			CallCount = static_cast<int32>((InternalTime - Firing.ExpireTime) / Firing.Rate) + 1;
			// Updated before any call, because a callback that sets or clears timers can
			// invalidate this pointer.
			FTimer* Stored = const_cast<FTimer*>(Next);
			Stored->ExpireTime += Firing.Rate * CallCount;
			// Fires again after the other timers due now.
			Stored->Order = NextOrder++;
		}
		else
		{
			// Gone before its call, so inside its own function a one-shot timer no longer exists.
			Remove(Firing.Handle);
		}
		for (int32 Call = 0; Call < CallCount; ++Call)
		{
			// Asked before each call, as the previous one may have ended the bound object.
			if (!Firing.IsAlive()) break;
			// A looping timer cleared by its own function stops at once.
			if (Firing.bLoop && Call > 0 && !TimerExists(FTimerHandle(Firing.Handle))) break;
			Firing.Call();
		}
	}
}
