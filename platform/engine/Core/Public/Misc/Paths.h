#pragma once

// File path helpers. Both "/" and "\" separate folders.

#include "Containers/UnrealString.h"

struct FPaths
{
	// False for a path that begins with "/" or "\" or a drive letter and
	// ":" (such a path is absolute on every platform).
	static bool IsRelative(const FString& Path);
	// The folder part, before the last separator, without it; empty without one.
	static FString GetPath(const FString& Path);
	// The part after the last separator.
	static FString GetCleanFilename(const FString& Path);
	// The file name without its extension.
	static FString GetBaseFilename(const FString& Path, bool bRemovePath = true);

	// Joins the non-empty parts with exactly one "/" where neither side has one.
	template <typename... PathTypes>
	static FString Combine(const FString& First, const PathTypes&... Rest)
	{
		FString Result(First);
		(AppendPart(Result, FString(Rest)), ...);
		return Result;
	}

private:
	static void AppendPart(FString& Result, const FString& Part);
};
