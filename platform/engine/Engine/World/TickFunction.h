#pragma once

// The per-frame tick of an actor or a component. bCanEverTick is fixed in
// the constructor; the function is registered when its actor begins play
// (or its component is registered with a playing actor), starts enabled
// when bStartWithTickEnabled, and then runs once per frame (or once per
// TickInterval seconds) in its tick group, see UWorld::Tick.

#include "World/EngineTypes.h"

// Frame order of tick functions: by actor, then within the actor.
struct FTickOrder
{
	uint64 Actor = 0;
	uint64 Component = 0;
	friend bool operator<(const FTickOrder& A, const FTickOrder& B) { return A.Actor != B.Actor ? A.Actor < B.Actor : A.Component < B.Component; }
	friend bool operator==(const FTickOrder& A, const FTickOrder& B) { return A.Actor == B.Actor && A.Component == B.Component; }
};

struct FTickFunction
{
	ETickingGroup TickGroup = TG_PrePhysics;
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bTickEvenWhenPaused = false;
	// Seconds between ticks; 0 ticks every frame.
	float TickInterval = 0.0f;

	virtual ~FTickFunction() = default;

	// The function's place in the frame's order (World/TickLists.h): its
	// actor's place in the world's list, then its place among the actor's
	// components (0 for the actor's own tick). Set by the engine.
	FTickOrder Order;
	// Where the world's tick list holds it, while it does.
	FTickOrder ListedAt;
	bool bListed = false;

	// Before registration this only decides whether the function starts enabled.
	void SetTickFunctionEnable(bool bInEnabled)
	{
		if (bRegistered)
			bEnabled = bInEnabled;
		else
			bStartWithTickEnabled = bInEnabled;
	}
	bool IsTickFunctionEnabled() const { return bRegistered ? bEnabled : bStartWithTickEnabled; }
	bool IsTickFunctionRegistered() const { return bRegistered; }

	void RegisterTickFunction()
	{
		if (bRegistered || !bCanEverTick) return;
		bRegistered = true;
		bEnabled = bStartWithTickEnabled;
		TimeUntilTick = TickInterval;
	}
	void UnRegisterTickFunction() { bRegistered = false; }

	// Advances the interval clock; true when the function is due this frame.
	// DeltaToPass is the time since its last tick.
	bool ConsumeFrame(float DeltaSeconds, float& DeltaToPass)
	{
		if (!bRegistered || !bEnabled) return false;
		Accumulated += DeltaSeconds;
		if (TickInterval > 0.0f)
		{
			TimeUntilTick -= DeltaSeconds;
			if (TimeUntilTick > 0.0f) return false;
			TimeUntilTick = TickInterval;
		}
		DeltaToPass = Accumulated;
		Accumulated = 0.0f;
		return true;
	}

private:
	bool bRegistered = false;
	bool bEnabled = false;
	float TimeUntilTick = 0.0f;
	float Accumulated = 0.0f;
};

class AActor;
class UActorComponent;

struct FActorTickFunction : FTickFunction
{
	AActor* Target = nullptr;
};

struct FActorComponentTickFunction : FTickFunction
{
	UActorComponent* Target = nullptr;
};
