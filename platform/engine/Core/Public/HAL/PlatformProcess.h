#pragma once

// Launching URLs: recorded, never opened (a headless program has no
// desktop to hand them to, and a scene file must not start programs).

#include "Containers/UnrealString.h"

struct FPlatformProcess
{
	static void LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
	{
		FString Entry(URL ? URL : TEXT(""));
		if (Parms && *Parms) Entry += FString(TEXT(" ")) + Parms;
		GetLaunchedURLs().Add(Entry);
		if (Error) Error->Empty();
	}
	// Every URL asked for, with its parameters after a blank, in order.
	static TArray<FString>& GetLaunchedURLs()
	{
		static TArray<FString> URLs;
		return URLs;
	}
};

using FMacPlatformProcess = FPlatformProcess;
