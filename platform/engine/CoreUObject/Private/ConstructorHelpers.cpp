/*
 * Tells whether an object constructor is running, and reports only the first misuse so that stderr
 * is not flooded.
 */
#include "UObject/ConstructorHelpers.h"

#include <cstdio>

bool ConstructorHelpers::Private::CheckInsideConstructor(const TCHAR* Path)
{
	if (IsInObjectConstructor()) return true;
	static bool bReported = false;
	if (!bReported)
	{
		bReported = true;
		std::fprintf(stderr, "ConstructorHelpers used outside an object constructor (%ls); it finds nothing there\n", Path ? Path : L"");
	}
	return false;
}
