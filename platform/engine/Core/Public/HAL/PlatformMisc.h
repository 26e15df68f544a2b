#pragma once

// Platform requests that a headless program cannot carry out: they are
// recorded for the engine loop and for tests. RequestExit ends the engine
// loop before its next frame (FEngineLoop); a forced request is also noted
// as forced, since a real platform would end the process at once.

#include "CoreTypes.h"

struct FPlatformMisc
{
	static void RequestExit(bool bForce)
	{
		FExitState& State = GetExitState();
		State.bRequested = true;
		State.bLastForced = bForce;
		++State.NumRequests;
	}
	static bool IsRequestingExit() { return GetExitState().bRequested; }
	static bool WasLastExitForced() { return GetExitState().bLastForced; }
	// For a new run of the engine loop (and tests).
	static void ResetExitRequest() { GetExitState() = FExitState(); }

private:
	struct FExitState
	{
		bool bRequested = false;
		bool bLastForced = false;
		int32 NumRequests = 0;
	};
	static FExitState& GetExitState()
	{
		static FExitState State;
		return State;
	}
};

// The platform layer under its macOS name, as the viewer calls it.
using FMacPlatformMisc = FPlatformMisc;

inline bool IsEngineExitRequested()
{
	return FPlatformMisc::IsRequestingExit();
}
