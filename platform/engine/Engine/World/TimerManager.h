#pragma once

// FTimerManager: timers of a world on its virtual clock, which advances only
// by Tick(DeltaTime) (the world's frame). Due timers fire in the order they
// fall due (ties: the order they were set); a looping timer fires once for
// every interval that passed. A timer bound to an object that is gone
// never fires again and stops counting as active; lambda timers have no
// object and always fire. A one-shot timer is no longer active while its
// function runs, so the function may set it again; timers set while timers
// fire wait at least for the next Tick.

#include "CoreUObject.h"

#include <functional>
#include <vector>

struct FTimerHandle
{
	FTimerHandle() = default;

	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }
	bool operator==(const FTimerHandle& Other) const { return Handle == Other.Handle; }
	bool operator!=(const FTimerHandle& Other) const { return Handle != Other.Handle; }

private:
	friend class FTimerManager;
	explicit FTimerHandle(uint64 InHandle) : Handle(InHandle) {}
	uint64 Handle = 0;
};

DECLARE_DELEGATE(FTimerDelegate);
DECLARE_DYNAMIC_DELEGATE(FTimerDynamicDelegate);

class FTimerManager
{
public:
	FTimerManager() = default;
	FTimerManager(const FTimerManager&) = delete;
	FTimerManager& operator=(const FTimerManager&) = delete;

	// Sets (or resets) the timer of InOutHandle: it fires after InFirstDelay
	// seconds when that is not negative, else after InRate, and then every
	// InRate seconds when looping. A rate of 0 or less clears the timer and
	// leaves the handle invalid.
	template <typename UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, void (UserClass::*InTimerMethod)(), float InRate, bool InbLoop = false,
		float InFirstDelay = -1.0f)
	{
		SetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObj, InTimerMethod), InRate, InbLoop, InFirstDelay);
	}
	template <typename UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, void (UserClass::*InTimerMethod)() const, float InRate, bool InbLoop = false,
		float InFirstDelay = -1.0f)
	{
		SetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObj, InTimerMethod), InRate, InbLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool InbLoop, float InFirstDelay = -1.0f);
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDynamicDelegate& InDelegate, float InRate, bool InbLoop, float InFirstDelay = -1.0f);
	void SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool InbLoop, float InFirstDelay = -1.0f);

	// Clears the timer (if any) and invalidates the handle.
	void ClearTimer(FTimerHandle& InHandle);
	void ClearAllTimersForObject(const void* Object);
	void PauseTimer(FTimerHandle InHandle);
	void UnPauseTimer(FTimerHandle InHandle);

	bool TimerExists(FTimerHandle InHandle) const;
	// Set, not paused, and its object still alive.
	bool IsTimerActive(FTimerHandle InHandle) const;
	float GetTimerRemaining(FTimerHandle InHandle) const;

	void Tick(float DeltaTime);

private:
	struct FTimer
	{
		uint64 Handle = 0;
		uint64 Order = 0;
		std::function<void()> Call;
		std::function<bool()> IsAlive;
		std::function<bool(const void*)> IsBoundTo;
		double ExpireTime = 0.0;
		double Rate = 0.0;
		// Time left while paused.
		double PausedRemaining = 0.0;
		bool bLoop = false;
		bool bPaused = false;
	};

	template <typename DelegateType>
	static FTimer MakeTimer(const DelegateType& Delegate);
	uint64 AddTimer(FTimer&& Timer, FTimerHandle& InOutHandle, float InRate, bool InbLoop, float InFirstDelay);
	FTimer* Find(FTimerHandle Handle);
	const FTimer* Find(FTimerHandle Handle) const;
	void Remove(uint64 Handle);

	std::vector<FTimer> Timers;
	double InternalTime = 0.0;
	uint64 NextHandle = 1;
	uint64 NextOrder = 1;
};
