/*
 * Checks engine strings, their conversion to and from UTF-8, interned names and localised texts.
 * The string tests cover comparison, formatting, splitting, searching and number parsing, mostly
 * at the edges. The name tests rely on a table that outlives each name, since a later spelling
 * shows the text of an earlier one. Texts are likewise looked up after the macro has made them.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(StringTest, EqualityIgnoresCaseButEqualsDefaultsToExact)
{
	const FString Guid(TEXT("ABC-def-Ä"));
	EXPECT_TRUE(Guid == TEXT("abc-DEF-ä"));
	EXPECT_FALSE(Guid.Equals(TEXT("abc-DEF-ä")));
	EXPECT_TRUE(Guid.Equals(TEXT("abc-DEF-ä"), ESearchCase::IgnoreCase));
	// Strings that are equal under == must hash alike, or a hashed container would miss a key
	// spelt in another case.
	EXPECT_EQ(GetTypeHash(Guid), GetTypeHash(FString(TEXT("abc-DEF-ä"))));
	EXPECT_TRUE(FString(TEXT("ÄÖÜ")).ToLower().Equals(TEXT("äöü")));
}

TEST(StringTest, Utf8RoundTripAndInvalidBytes)
{
	const char* Utf8 = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, a-umlaut, euro, emoji
	const FString Text(UTF8_TO_TCHAR(Utf8));
	// Ten bytes become four characters, as a TCHAR here holds a whole code point, the emoji
	// included.
	ASSERT_EQ(Text.Len(), 4);
	EXPECT_EQ(Text[3], static_cast<TCHAR>(0x1F600));
	EXPECT_STREQ(TCHAR_TO_UTF8(*Text), Utf8);

	// A truncated sequence and a stray continuation byte each become U+FFFD.
	const FString Bad(UTF8_TO_TCHAR("x\xE2\x82y\x80z"));
	EXPECT_TRUE(Bad.Equals(FString(TEXT("x\xFFFDy\xFFFDz"))));
}

// Every length of encoding at its ends, and what is no Unicode scalar value.
TEST(StringTest, Utf8EncodingAtTheEndsOfEachLength)
{
	struct FCase
	{
		uint32 Code;
		const char* Utf8;
	};
	// The last three entries, two surrogates and a value past 0x10FFFF, come out as the bytes of
	// U+FFFD.
	const FCase Cases[] = {
		{0x7F, "\x7F"},
		{0x80, "\xC2\x80"},
		{0x7FF, "\xDF\xBF"},
		{0x800, "\xE0\xA0\x80"},
		{0xFFFF, "\xEF\xBF\xBF"},
		{0x10000, "\xF0\x90\x80\x80"},
		{0x10FFFF, "\xF4\x8F\xBF\xBF"},
		{0xD800, "\xEF\xBF\xBD"},
		{0xDFFF, "\xEF\xBF\xBD"},
		{0x110000, "\xEF\xBF\xBD"},
	};
	for (const FCase& Case : Cases)
	{
		const TCHAR Wide[] = {static_cast<TCHAR>(Case.Code), 0};
		EXPECT_STREQ(FTCHARToUTF8(Wide).Get(), Case.Utf8) << Case.Code;
	}
}

TEST(StringTest, ConversionsStopAtTheFirstNul)
{
	const char Bytes[] = {'a', 'b', 0, 'c', 'd'};
	// The given length is only an upper limit; the NUL at index 2 ends the text before it.
	EXPECT_EQ(FUTF8ToTCHAR(Bytes, 5).Length(), 2);
	const TCHAR Wide[] = {L'x', 0, L'y'};
	EXPECT_EQ(FString(3, Wide).Len(), 1);
	EXPECT_EQ(FTCHARToUTF8(Wide, 3).Length(), 1);
}

TEST(StringTest, PrintfTakesEngineTextForPercentS)
{
	const FString Name(TEXT("Corner"));
	// The width of 5 pads 1.50 with one space, which follows the space in the format, hence two in
	// the result.
	EXPECT_TRUE(FString::Printf(TEXT("%s%d %5.2f %%"), *Name, 3, 1.5).Equals(TEXT("Corner3  1.50 %")));
	// A result of 1001 characters shows that long output is not cut to a small buffer.
	FString Long;
	for (int32 I = 0; I < 1000; ++I) Long += TEXT("x");
	EXPECT_EQ(FString::Printf(TEXT("%s!"), *Long).Len(), 1001);
}

TEST(StringTest, ParseIntoArrayCullsOrKeepsEmptyPieces)
{
	TArray<FString> Pieces;
	// The pieces are " A ", "", " ", "B" and "". Culling drops the two empty ones but keeps the
	// lone space, as pieces are not trimmed.
	EXPECT_EQ(FString(TEXT(" A ,, ,B,")).ParseIntoArray(Pieces, TEXT(","), true), 3);
	EXPECT_TRUE(Pieces[0].Equals(TEXT(" A ")));
	EXPECT_TRUE(Pieces[1].Equals(TEXT(" ")));
	EXPECT_TRUE(Pieces[2].Equals(TEXT("B")));
	// A trailing separator yields a last empty piece when empties are kept: "1", "", "3", "".
	EXPECT_EQ(FString(TEXT("1,,3,")).ParseIntoArray(Pieces, TEXT(","), false), 4);
	EXPECT_TRUE(Pieces[1].IsEmpty());
	EXPECT_TRUE(Pieces[3].IsEmpty());
	EXPECT_EQ(FString().ParseIntoArray(Pieces, TEXT(","), true), 0);
}

TEST(StringTest, SearchTrimAndSlicing)
{
	const FString Options(TEXT("SCENE=a scene=\"b c\""));
	// The exact-case search skips the capitals at 0 and finds the word at 8. Without a case
	// argument the search ignores case and stops at 0.
	EXPECT_EQ(Options.Find(TEXT("scene="), ESearchCase::CaseSensitive), 8);
	EXPECT_EQ(Options.Find(TEXT("scene=")), 0);
	EXPECT_EQ(Options.Find(TEXT("scene="), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 8);
	EXPECT_TRUE(FString(TEXT(" \t path \n")).TrimStart().Equals(TEXT("path \n")));
	EXPECT_TRUE(FString(TEXT(" \t path \n")).TrimStartAndEnd().Equals(TEXT("path")));
	// A count past the end is cut to what is there, and a negative count gives an empty string.
	EXPECT_TRUE(Options.Mid(6, 100).Equals(TEXT("a scene=\"b c\"")));
	EXPECT_TRUE(Options.Left(-3).IsEmpty());
	EXPECT_TRUE(Options.Right(4).Equals(TEXT("b c\"")));

	FString Host, Port;
	ASSERT_TRUE(FString(TEXT("10.0.0.5:4000")).Split(TEXT(":"), &Host, &Port));
	EXPECT_TRUE(Host.Equals(TEXT("10.0.0.5")));
	EXPECT_EQ(FCString::Atoi(*Port), 4000);
	// Parsing stops at the first character that does not fit the number; with no digits at all the
	// result is 0.
	EXPECT_EQ(FCString::Atoi(TEXT("-12abc")), -12);
	EXPECT_EQ(FCString::Atoi(TEXT("abc")), 0);
	EXPECT_FLOAT_EQ(FCString::Atof(TEXT(" 2.5x")), 2.5f);
}

TEST(StringTest, FromIntWritesWhatPercentDWrites)
{
	// MIN_int32 is the hard case: its magnitude does not fit an int32, so negating it before
	// writing the digits would overflow.
	for (const int32 Value : {0, 7, -1, 10, 123456789, MAX_int32, MIN_int32})
	{
		EXPECT_TRUE(FString::FromInt(Value).Equals(FString::Printf(TEXT("%d"), Value))) << Value;
		EXPECT_TRUE(FString(TEXT("Name_")).AppendInt(Value).Equals(FString::Printf(TEXT("Name_%d"), Value))) << Value;
	}
}

TEST(NameTest, IgnoresCaseAndKeepsTheFirstSpelling)
{
	const FName First(TEXT("LightComponent"));
	const FName Second(TEXT("LIGHTCOMPONENT"));
	EXPECT_EQ(First, Second);
	// The spelling stored first is shown for later ones too, so code must not expect its own
	// capitals back.
	EXPECT_TRUE(Second.ToString().Equals(TEXT("LightComponent")));
	EXPECT_TRUE(FName().IsNone());
	EXPECT_EQ(FName(TEXT("None")), FName(NAME_None));
	// Engine text names the same way, up to a first NUL.
	EXPECT_EQ(FName(FString(TEXT("lightComponent"))), First);
	FString WithNul(TEXT("Light"));
	WithNul.AppendChar(0).Append(TEXT("Component"));
	EXPECT_EQ(FName(WithNul), FName(TEXT("Light")));
	EXPECT_TRUE(FName(FString()).IsNone());
}

TEST(NameTest, TrailingNumbersKeepTheirTextAndShareTheRest)
{
	// Text, and whether it is the rest "Actor" with that suffix.
	const struct
	{
		const TCHAR* Text;
		int32 Suffix;
	} Cases[] = {
		{TEXT("Actor_12"), 12},
		{TEXT("ACTOR_0"), 0},
		{TEXT("actor_2147483646"), 2147483646},
		{TEXT("Actor_012"), -1},
		{TEXT("Actor_"), -1},
		{TEXT("Actor_2147483647"), -1},
		{TEXT("Actor12"), -1},
	};
	for (const auto& Case : Cases)
	{
		const FName Name(Case.Text);
		EXPECT_TRUE(Name.ToString().Equals(Case.Text, ESearchCase::IgnoreCase)) << Case.Text;
		EXPECT_EQ(Name, FName(FString(Case.Text))) << Case.Text;
		// A suffix of -1 marks text that is not a base plus number: a leading zero would be lost
		// on printing, and 2147483647 lies one above the largest suffix taken.
		if (Case.Suffix < 0) continue;
		const FName Built(FName(TEXT("Actor")), Case.Suffix);
		EXPECT_EQ(Name, Built) << Case.Text;
		// Both ways of making a name must hash alike to find each other in a map.
		EXPECT_EQ(GetTypeHash(Name), GetTypeHash(Built)) << Case.Text;
	}
	EXPECT_NE(FName(TEXT("Actor_012")), FName(FName(TEXT("Actor")), 12));
	EXPECT_TRUE(FName(TEXT("_5")).ToString().Equals(TEXT("_5")));
	// A base with a number of its own becomes part of the text.
	EXPECT_TRUE(FName(FName(TEXT("Grab_3")), 1).ToString().Equals(TEXT("Grab_3_1")));
	EXPECT_EQ(FName(FName(TEXT("Grab_3")), 1), FName(TEXT("Grab_3_1")));
	// The number counts towards the identity: None with a suffix is an ordinary name.
	EXPECT_FALSE(FName(TEXT("None_3")).IsNone());
	EXPECT_TRUE(FName(TEXT("None_3")).ToString().Equals(TEXT("None_3")));
}

TEST(TextTest, LocalisedTextsAreFoundByNamespaceAndKey)
{
	const FText Title = NSLOCTEXT("Quarel", "StartVRFailedTitle", "Error");
	EXPECT_TRUE(Title.ToString().Equals(TEXT("Error")));
	FText Found;
	ASSERT_TRUE(FText::FindText(TEXT("Quarel"), TEXT("StartVRFailedTitle"), Found));
	EXPECT_TRUE(Found.ToString().Equals(TEXT("Error")));
	// An unknown key is reported by the return value, so callers test that before they use the
	// text.
	EXPECT_FALSE(FText::FindText(TEXT("Quarel"), TEXT("Unknown"), Found));
}
