/*
 * Measures, compares, searches and parses null-terminated wide strings. The search tries Strnicmp
 * at each position of the text, so both fold case through FChar::ToLower, one character at a time.
 */
#include "Misc/CString.h"

#include "Misc/Char.h"

#include <climits>
#include <cwchar>

int32 FCString::Strlen(const TCHAR* String)
{
	return String ? static_cast<int32>(std::wcslen(String)) : 0;
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, int32 Count)
{
	for (int32 I = 0; I < Count; ++I)
	{
		const TCHAR CA = FChar::ToLower(A[I]);
		const TCHAR CB = FChar::ToLower(B[I]);
		if (CA != CB) return CA < CB ? -1 : 1;
		// Both strings ended together, so stop here even when Count is larger; reading on would
		// pass the terminators.
		if (CA == 0) return 0;
	}
	return 0;
}

const TCHAR* FCString::Strifind(const TCHAR* String, const TCHAR* Find)
{
	if (!String || !Find) return nullptr;
	const int32 FindLen = Strlen(Find);
	for (const TCHAR* P = String; *P; ++P)
	{
		if (Strnicmp(P, Find, FindLen) == 0) return P;
	}
	// An empty Find gets this far only when String is empty too, because otherwise the first pass
	// already matched zero characters.
	return FindLen == 0 ? String : nullptr;
}

int32 FCString::Atoi(const TCHAR* String)
{
	const long long Value = std::wcstoll(String, nullptr, 10);
	// Out-of-range values saturate, as the C library does for its own width.
	if (Value > INT32_MAX) return INT32_MAX;
	if (Value < INT32_MIN) return INT32_MIN;
	return static_cast<int32>(Value);
}

float FCString::Atof(const TCHAR* String)
{
	return std::wcstof(String, nullptr);
}
