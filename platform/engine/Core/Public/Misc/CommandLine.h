#pragma once

// The process command line (the launcher sets it; empty until then).

#include "CoreTypes.h"

struct FCommandLine
{
	static const TCHAR* Get();
	static void Set(const TCHAR* NewCommandLine);
};
