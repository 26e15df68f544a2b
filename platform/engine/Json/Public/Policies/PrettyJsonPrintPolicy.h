#pragma once

// One member or element per line, indented by tabs, "key": value, "\n" line ends.
template <class CharType = TCHAR>
struct TPrettyJsonPrintPolicy
{
	static constexpr bool bPretty = true;
};
