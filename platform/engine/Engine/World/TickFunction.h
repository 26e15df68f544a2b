#pragma once

// The per-frame tick of an actor or a component. bCanEverTick is fixed in
// the constructor; the function is registered when its actor begins play
// (or its component is registered with a playing actor), starts enabled
// when bStartWithTickEnabled, and then runs once per frame (or once per
// TickInterval seconds) in its tick group, see UWorld::Tick.

#include "World/EngineTypes.h"

struct FTickFunction
{
	ETickingGroup TickGroup = TG_PrePhysics;
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bTickEvenWhenPaused = false;
	// Seconds between ticks; 0 ticks every frame.
	float TickInterval = 0.0f;

	virtual ~FTickFunction() = default;

	// Before registration this only decides whether the function starts enabled.
	void SetTickFunctionEnable(bool bInEnabled)
	{
		if (bRegistered) bEnabled = bInEnabled;
		else bStartWithTickEnabled = bInEnabled;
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
