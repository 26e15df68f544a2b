/*
 * Maps single characters between cases with fixed code ranges, independent of the C locale, and
 * tests for whitespace. Characters outside the ranges come back unchanged.
 */
#include "Misc/Char.h"

namespace
{
// Upper-case letters whose lower case is the next code point (Latin Extended-A pairs).
bool IsPairedUpper(uint32 C)
{
	if (C >= 0x100 && C <= 0x137) return (C & 1) == 0;
	// Parity flips in this stretch: 0x139 is the capital of 0x13A, whereas before it 0x100 is the
	// capital of 0x101.
	if (C >= 0x139 && C <= 0x148) return (C & 1) == 1;
	if (C >= 0x14A && C <= 0x177) return (C & 1) == 0;
	return C == 0x179 || C == 0x17B || C == 0x17D;
}
}

TCHAR FChar::ToLower(TCHAR Char)
{
	const uint32 C = static_cast<uint32>(Char);
	if (C < 0x80) return (C >= 'A' && C <= 'Z') ? static_cast<TCHAR>(C + 32) : Char;
	if ((C >= 0xC0 && C <= 0xDE && C != 0xD7)) return static_cast<TCHAR>(C + 32);
	// Must come before the pair test, which would accept this even code and return 0x131.
	if (C == 0x130) return TEXT('i');
	if (C == 0x178) return static_cast<TCHAR>(0xFF);
	if (IsPairedUpper(C)) return static_cast<TCHAR>(C + 1);
	if (C >= 0x391 && C <= 0x3AB && C != 0x3A2) return static_cast<TCHAR>(C + 32);
	if (C >= 0x410 && C <= 0x42F) return static_cast<TCHAR>(C + 32);
	if (C >= 0x400 && C <= 0x40F) return static_cast<TCHAR>(C + 80);
	return Char;
}

TCHAR FChar::ToUpper(TCHAR Char)
{
	const uint32 C = static_cast<uint32>(Char);
	if (C < 0x80) return (C >= 'a' && C <= 'z') ? static_cast<TCHAR>(C - 32) : Char;
	if ((C >= 0xE0 && C <= 0xFE && C != 0xF7)) return static_cast<TCHAR>(C - 32);
	if (C == 0xFF) return static_cast<TCHAR>(0x178);
	// Undoes the pairing by asking whether the previous code is a capital: 0x101 gives 0x100.
	if (C > 0x100 && IsPairedUpper(C - 1)) return static_cast<TCHAR>(C - 1);
	// 0x3C2 is left out because subtracting 32 would give 0x3A2, the gap that ToLower skips as
	// well.
	if (C >= 0x3B1 && C <= 0x3CB && C != 0x3C2) return static_cast<TCHAR>(C - 32);
	if (C >= 0x430 && C <= 0x44F) return static_cast<TCHAR>(C - 32);
	if (C >= 0x450 && C <= 0x45F) return static_cast<TCHAR>(C - 80);
	return Char;
}

bool FChar::IsWhitespace(TCHAR Char)
{
	return Char == TEXT(' ') || Char == TEXT('\t') || Char == TEXT('\n') || Char == TEXT('\r') || Char == TEXT('\v') || Char == TEXT('\f') ||
		Char == static_cast<TCHAR>(0xA0);
}
