/*
 * Holds one process-wide command line, created on first use and shared by Get and Set.
 */
#include "Misc/CommandLine.h"

#include "Containers/UnrealString.h"

namespace
{
FString& Storage()
{
	static FString CommandLine;
	return CommandLine;
}
}

const TCHAR* FCommandLine::Get()
{
	return *Storage();
}

void FCommandLine::Set(const TCHAR* NewCommandLine)
{
	Storage() = NewCommandLine;
}
