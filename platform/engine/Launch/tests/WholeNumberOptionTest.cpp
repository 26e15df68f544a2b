/*
 * Runs one table of texts and ranges through ParseWholeNumber, checking both the result and the
 * number left in the output.
 */
#include "WholeNumberOption.h"

#include <gtest/gtest.h>

namespace
{
TEST(WholeNumberOption, DigitsWithinTheRangeAreReadAndAnythingElseLeavesTheValue)
{
	// "+5" fails where Smallest is 1, yet "+2147483647" passes where it is negative: the range
	// decides whether a sign may appear. 9223372036854775808 is one above INT64_MAX and must be
	// refused, not wrapped round to a negative number.
	const struct
	{
		const TCHAR* Text;
		int64 Smallest;
		int64 Largest;
		bool bRead;
		int64 Value;
	} Cases[] = {
		{TEXT("42"), 1, 100, true, 42},
		{TEXT(" 7\t"), 1, 100, true, 7},
		{TEXT("007"), 1, 100, true, 7},
		{TEXT("100"), 1, 100, true, 100},
		{TEXT("101"), 1, 100, false, 0},
		{TEXT("0"), 1, 100, false, 0},
		{TEXT(""), 1, 100, false, 0},
		{TEXT("  "), 1, 100, false, 0},
		{TEXT("+5"), 1, 100, false, 0},
		{TEXT("-5"), 1, 100, false, 0},
		{TEXT("5x"), 1, 100, false, 0},
		{TEXT("5 5"), 1, 100, false, 0},
		{TEXT("1.5"), 1, 100, false, 0},
		{TEXT("0x10"), 1, 100, false, 0},
		{TEXT("9223372036854775807"), 1, INT64_MAX, true, INT64_MAX},
		{TEXT("9223372036854775808"), 1, INT64_MAX, false, 0},
		{TEXT("-2147483648"), INT32_MIN, INT32_MAX, true, INT32_MIN},
		{TEXT("+2147483647"), INT32_MIN, INT32_MAX, true, INT32_MAX},
		{TEXT("2147483648"), INT32_MIN, INT32_MAX, false, 0},
		{TEXT("-0"), INT32_MIN, INT32_MAX, true, 0},
		{TEXT("-"), INT32_MIN, INT32_MAX, false, 0},
		{TEXT("+-1"), INT32_MIN, INT32_MAX, false, 0},
		{TEXT("- 1"), INT32_MIN, INT32_MAX, false, 0},
		{TEXT("-99999999999999999999"), INT32_MIN, INT32_MAX, false, 0},
	};
	for (const auto& Case : Cases)
	{
		// Starting from 0 makes the refused rows' expected 0 mean "left alone".
		int64 Value = 0;
		EXPECT_EQ(ParseWholeNumber(Case.Text, Case.Smallest, Case.Largest, Value), Case.bRead) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Value, Case.Value) << TCHAR_TO_UTF8(Case.Text);
	}
}
}
