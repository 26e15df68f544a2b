#pragma once

// Character classes and case folding of engine text. Case folding covers
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic, so that names and
// paths in the common European scripts compare without regard to case
// independently of the process locale.

#include "CoreTypes.h"

struct FChar
{
	static TCHAR ToLower(TCHAR Char);
	static TCHAR ToUpper(TCHAR Char);
	static bool IsWhitespace(TCHAR Char);
	static bool IsAlpha(TCHAR Char) { return ToLower(Char) != ToUpper(Char); }
	static bool IsUpper(TCHAR Char) { return ToLower(Char) != Char; }
};
