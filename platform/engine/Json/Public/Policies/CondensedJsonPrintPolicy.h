#pragma once

// Everything on one line, no whitespace between tokens.
template <class CharType = TCHAR>
struct TCondensedJsonPrintPolicy
{
	static constexpr bool bPretty = false;
};
