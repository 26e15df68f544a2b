/*
 * Reports failed checks on standard error; an assertion then ends the program, while an ensure
 * lets it go on.
 */
#include "Misc/AssertionMacros.h"

#include <cstdio>
#include <cstdlib>

namespace StandIn
{
void AssertFailed(const char* Expression, const char* File, int Line, const TCHAR* Message)
{
	std::fprintf(stderr, "Assertion failed: %s [%s:%d]%s%ls\n", Expression, File, Line, Message ? " " : "", Message ? Message : L"");
	// abort need not flush streams, so the message is pushed out first.
	std::fflush(stderr);
	std::abort();
}

bool EnsureFailed(const char* Expression, const char* File, int Line, const TCHAR* Message)
{
	std::fprintf(stderr, "Ensure failed: %s [%s:%d]%s%ls\n", Expression, File, Line, Message ? " " : "", Message ? Message : L"");
	return false;
}
}
