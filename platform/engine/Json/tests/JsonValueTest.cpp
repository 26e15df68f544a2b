// The value rules the showroom readers depend on: text forms, number
// readings, kind mismatches and key matching.
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The value of "exp" is 2^53 + 1, which a double cannot hold; it reads as 2^53, the same number as
// "limit".
const FString Fixture = TEXT(R"({
	"text": "abc", "int": 3, "float": 3.9, "neg": -3.9, "big": 1e20, "exp": 9007199254740993,
	"limit": 9007199254740992, "tiny": 0.1, "yes": true, "no": false, "nothing": null,
	"list": ["a", 2, true, null, [1], {"k": 1}], "object": {"k": "v"},
	"numtext": "12", "numtext2": "1e20", "badnum": "12abc", "spaced": " 12", "empty": ""
})");

struct FStringCase
{
	const TCHAR* Key;
	const TCHAR* Expected;
};

TEST(JsonValue, StringFieldGivesEachKindsTextForm)
{
	const TSharedPtr<FJsonObject> Object = ParseJson(Fixture);
	ASSERT_TRUE(Object);
	// Whole numbers up to 2^53 are written without a fraction or exponent, so "limit" keeps its
	// digits, while "big" lies above that and becomes 1e+20. The last case finds "text" under a
	// key in other case.
	const FStringCase Cases[] = {
		{TEXT("text"), TEXT("abc")},
		{TEXT("int"), TEXT("3")},
		{TEXT("float"), TEXT("3.9")},
		{TEXT("neg"), TEXT("-3.9")},
		{TEXT("big"), TEXT("1e+20")},
		{TEXT("limit"), TEXT("9007199254740992")},
		{TEXT("exp"), TEXT("9007199254740992")},
		{TEXT("tiny"), TEXT("0.1")},
		{TEXT("yes"), TEXT("true")},
		{TEXT("no"), TEXT("false")},
		{TEXT("nothing"), TEXT("")},
		{TEXT("list"), TEXT("")},
		{TEXT("object"), TEXT("")},
		{TEXT("missing"), TEXT("")},
		{TEXT("TEXT"), TEXT("abc")},
	};
	for (const FStringCase& Case : Cases)
	{
		// Equals is used because == on FString ignores case and would let "True" pass for "true".
		EXPECT_TRUE(Object->GetStringField(Case.Key).Equals(Case.Expected)) << Case.Key << " -> " << *Object->GetStringField(Case.Key);
	}
}

// A string counts only when all of it is a number: "12" gives 12, while "12abc", " 12" with its
// leading blank and "" give 0.
TEST(JsonValue, NumberFieldReadsNumbersNumericStringsAndBooleans)
{
	const TSharedPtr<FJsonObject> Object = ParseJson(Fixture);
	ASSERT_TRUE(Object);
	struct FCase
	{
		const TCHAR* Key;
		double Expected;
	};
	// Every expected value is exactly representable or parsed from the same text.
	const FCase Cases[] = {
		{TEXT("int"), 3.0},
		{TEXT("float"), 3.9},
		{TEXT("neg"), -3.9},
		{TEXT("big"), 1e20},
		{TEXT("numtext"), 12.0},
		{TEXT("numtext2"), 1e20},
		{TEXT("badnum"), 0.0},
		{TEXT("spaced"), 0.0},
		{TEXT("empty"), 0.0},
		{TEXT("yes"), 1.0},
		{TEXT("no"), 0.0},
		{TEXT("nothing"), 0.0},
		{TEXT("list"), 0.0},
		{TEXT("object"), 0.0},
		{TEXT("missing"), 0.0},
	};
	// Exact comparison works here, as both sides come from the same decimal text or a whole
	// number.
	for (const FCase& Case : Cases) EXPECT_EQ(Object->GetNumberField(Case.Key), Case.Expected) << Case.Key;
}

TEST(JsonValue, ArrayAndObjectFieldsAreEmptyOnAMismatch)
{
	const TSharedPtr<FJsonObject> Object = ParseJson(Fixture);
	ASSERT_TRUE(Object);
	// The key is stored as "list"; the lookup ignores case.
	const TArray<TSharedPtr<FJsonValue>>& List = Object->GetArrayField(TEXT("List"));
	// Asserted, not expected, because the loop below indexes six elements.
	ASSERT_EQ(List.Num(), 6);
	// The null, the array and the object at the end have no text form and read as empty.
	const TCHAR* ElementText[] = {TEXT("a"), TEXT("2"), TEXT("true"), TEXT(""), TEXT(""), TEXT("")};
	for (int32 I = 0; I < 6; ++I) EXPECT_TRUE(List[I]->AsString().Equals(ElementText[I])) << I;
	EXPECT_EQ(Object->GetArrayField(TEXT("text")).Num(), 0);
	EXPECT_EQ(Object->GetArrayField(TEXT("missing")).Num(), 0);
	EXPECT_TRUE(Object->GetObjectField(TEXT("object"))->GetStringField(TEXT("K")).Equals(TEXT("v")));
	// A list read as an object gives an empty object, not a null pointer, so the chained access
	// holds.
	EXPECT_EQ(Object->GetObjectField(TEXT("list"))->Values.Num(), 0);
	EXPECT_EQ(Object->GetObjectField(TEXT("missing"))->Values.Num(), 0);
}

TEST(JsonValue, KeysDifferingInCaseKeepTheFirstPlaceAndTheLastValue)
{
	// "KEY" takes over the place of "Key" between "a" and "b" and brings its spelling; the second
	// "a" only changes the value from 1 to 3. Five members therefore leave three keys.
	const TSharedPtr<FJsonObject> Object = ParseJson(TEXT(R"({"a": 1, "Key": "first", "b": 2, "KEY": "second", "a": 3})"));
	ASSERT_TRUE(Object);
	TArray<FString> Keys;
	Object->Values.GetKeys(Keys);
	ASSERT_EQ(Keys.Num(), 3);
	EXPECT_TRUE(Keys[0].Equals(TEXT("a")));
	EXPECT_TRUE(Keys[1].Equals(TEXT("KEY")));
	EXPECT_TRUE(Keys[2].Equals(TEXT("b")));
	EXPECT_TRUE(Object->GetStringField(TEXT("key")).Equals(TEXT("second")));
	EXPECT_EQ(Object->GetNumberField(TEXT("a")), 3.0);

	// Setting a field follows the same rule as reading: place 1 is kept and the spelling goes back
	// to "Key", while the new "c" goes last.
	Object->SetStringField(TEXT("Key"), TEXT("third"));
	Object->SetNumberField(TEXT("c"), 4);
	// The array still holds three keys here; the count of 4 below relies on GetKeys replacing
	// them.
	Object->Values.GetKeys(Keys);
	ASSERT_EQ(Keys.Num(), 4);
	EXPECT_TRUE(Keys[1].Equals(TEXT("Key")));
	EXPECT_TRUE(Keys[3].Equals(TEXT("c")));
}
}
