#pragma once
// Names a parameterised case after what it checks, so that a failing case
// says which one it is: never a bare index.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The text as one CamelCase word of its letters and digits ("flat surface,
// no ground nodes" is "FlatSurfaceNoGroundNodes"); a minus before a digit
// reads "Minus", blanks around the text and line breaks in it are named, and
// an empty text is "Empty".
inline std::string QuarelCaseName(const std::string& Text)
{
	std::string Name;
	bool bNewWord = true;
	const size_t First = Text.find_first_not_of(" \t");
	if (First != 0 && !Text.empty()) Name += "Blank";
	for (size_t i = 0; i < Text.size(); ++i)
	{
		const unsigned char C = static_cast<unsigned char>(Text[i]);
		if (std::isalnum(C))
		{
			Name += bNewWord ? static_cast<char>(std::toupper(C)) : static_cast<char>(C);
			bNewWord = false;
			continue;
		}
		if (C == '-' && i + 1 < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i + 1]))) Name += "Minus";
		if (C == '\n') Name += "Newline";
		bNewWord = true;
	}
	const size_t Last = Text.find_last_not_of(" \t");
	if (!Text.empty() && First != std::string::npos && Last + 1 != Text.size()) Name += "Blank";
	return Name.empty() ? "Empty" : Name;
}

// For cases whose `Name` member says what they check.
struct FQuarelNamedCase
{
	template <typename T>
	std::string operator()(const ::testing::TestParamInfo<T>& Info) const
	{
		return QuarelCaseName(Info.param.Name);
	}
};

// For cases that say what they check through their PrintTo.
struct FQuarelPrintedCase
{
	template <typename T>
	std::string operator()(const ::testing::TestParamInfo<T>& Info) const
	{
		return QuarelCaseName(::testing::PrintToString(Info.param));
	}
};
