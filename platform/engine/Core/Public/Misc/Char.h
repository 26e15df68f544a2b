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
	static bool IsDigit(TCHAR Char) { return Char >= TEXT('0') && Char <= TEXT('9'); }
	static bool IsAlpha(TCHAR Char) { return ToLower(Char) != ToUpper(Char); }
	static bool IsAlnum(TCHAR Char) { return IsDigit(Char) || IsAlpha(Char); }
	static bool IsUpper(TCHAR Char) { return ToLower(Char) != Char; }
	static bool IsLower(TCHAR Char) { return ToUpper(Char) != Char; }
};
