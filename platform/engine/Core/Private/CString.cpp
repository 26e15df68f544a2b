#include "Misc/CString.h"

#include "Misc/Char.h"

#include <climits>
#include <cwchar>

int32 FCString::Strlen(const TCHAR* String)
{
	return String ? static_cast<int32>(std::wcslen(String)) : 0;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
	return std::wcscmp(A, B);
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, int32 Count)
{
	for (int32 I = 0; I < Count; ++I)
	{
		const TCHAR CA = FChar::ToLower(A[I]);
		const TCHAR CB = FChar::ToLower(B[I]);
		if (CA != CB) return CA < CB ? -1 : 1;
		if (CA == 0) return 0;
	}
	return 0;
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
	return Strnicmp(A, B, MAX_int32);
}

const TCHAR* FCString::Strifind(const TCHAR* String, const TCHAR* Find)
{
	if (!String || !Find) return nullptr;
	const int32 FindLen = Strlen(Find);
	for (const TCHAR* P = String; *P; ++P)
	{
		if (Strnicmp(P, Find, FindLen) == 0) return P;
	}
	return FindLen == 0 ? String : nullptr;
}

const TCHAR* FCString::Strstr(const TCHAR* String, const TCHAR* Find)
{
	return std::wcsstr(String, Find);
}

int32 FCString::Atoi(const TCHAR* String)
{
	const long long Value = std::wcstoll(String, nullptr, 10);
	// Out-of-range values saturate, as the C library does for its own width.
	if (Value > INT32_MAX) return INT32_MAX;
	if (Value < INT32_MIN) return INT32_MIN;
	return static_cast<int32>(Value);
}

int64 FCString::Atoi64(const TCHAR* String)
{
	return std::wcstoll(String, nullptr, 10);
}

float FCString::Atof(const TCHAR* String)
{
	return std::wcstof(String, nullptr);
}

double FCString::Atod(const TCHAR* String)
{
	return std::wcstod(String, nullptr);
}

int32 FCString::Strtoi(const TCHAR* String, TCHAR** End, int32 Base)
{
	return static_cast<int32>(std::wcstol(String, End, Base));
}
