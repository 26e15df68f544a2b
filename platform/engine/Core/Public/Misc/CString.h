#pragma once

// C-string helpers on engine text; numbers follow the C library's syntax
// (leading white space, optional sign, leading digits; 0 when there are none).

#include "CoreTypes.h"

struct FCString
{
	static int32 Strlen(const TCHAR* String);
	static int32 Strnicmp(const TCHAR* A, const TCHAR* B, int32 Count);
	// First occurrence of Find in String without regard to case, or null.
	static const TCHAR* Strifind(const TCHAR* String, const TCHAR* Find);

	static int32 Atoi(const TCHAR* String);
	static float Atof(const TCHAR* String);
};
