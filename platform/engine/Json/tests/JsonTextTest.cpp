// Reading text that is not one JSON object, and the writers' layouts.
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds the deeply nested inputs, which are too long to write out.
FString Repeat(const TCHAR* Piece, int32 Count)
{
	FString Text;
	for (int32 I = 0; I < Count; ++I) Text += Piece;
	return Text;
}

TEST(JsonText, TextThatIsNotOneObjectIsUnreadable)
{
	// The last two cases test depth. The first opens 100000 arrays and never closes them; the
	// other is well formed, with "a" around 512 objects making 513 levels, so only the cap of 512
	// can refuse it.
	const FString Cases[] = {
		TEXT(""),
		TEXT("   "),
		TEXT("{"),
		TEXT(R"({"a": [1, 2)"),
		TEXT(R"({"a": "open)"),
		TEXT(R"({"a": 1,})"),
		TEXT("[1, 2]"),
		TEXT("[{}]"),
		TEXT("3"),
		TEXT(R"("text")"),
		TEXT("null"),
		TEXT("{} {}"),
		TEXT("{} x"),
		TEXT(R"({"a": 01})"),
		TEXT(R"({"a": 1 /* note */})"),
		TEXT(R"({'a': 1})"),
		TEXT(R"({"a":)") + Repeat(TEXT("["), 100000),
		TEXT(R"({"a":)") + Repeat(TEXT(R"({"b":)"), FJsonSerializer::MaxDepth) + TEXT("1") + Repeat(TEXT("}"), FJsonSerializer::MaxDepth + 1),
	};
	for (const FString& Text : Cases)
	{
		// Made anew for each text, so an object from an earlier case cannot hide a failure.
		TSharedPtr<FJsonObject> Object;
		const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
		// Only the first 40 characters are printed, as one case is over 100000 long.
		EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Object)) << *Text.Left(40);
		EXPECT_FALSE(Object.IsValid());
		EXPECT_FALSE(Reader->GetErrorMessage().IsEmpty());
	}
}

TEST(JsonText, NestingJustBelowTheCapReads)
{
	// 511 wrapping objects and the innermost {} make 512 levels, exactly the cap; one more level
	// is refused in the test above.
	const int32 Depth = FJsonSerializer::MaxDepth - 1;
	const FString Text = Repeat(TEXT(R"({"b":)"), Depth) + TEXT("{}") + Repeat(TEXT("}"), Depth);
	EXPECT_TRUE(ParseJson(Text).IsValid());
}

// Written without blanks and with numbers in the form the writer gives them (2, 0.25), because the
// condensed test expects this very text back. It holds empty and filled containers, nested arrays
// and each scalar kind.
const TCHAR* const Catalog = TEXT(R"({"GUID":"g-1","Packages":["p1","p2"],"Logo Resources":{"GUID":"l","Link":"logo.png"},)"
								  R"("Empty":[],"None":{},"Count":2,"Ratio":0.25,"On":true,"Off":null,"Nested":[[1,[]],{"x":"y"}]})");

TEST(JsonText, PrettyLayoutIsPinned)
{
	const FString Expected = TEXT("{\n"
								  "\t\"GUID\": \"g-1\",\n"
								  "\t\"Packages\": [\n"
								  "\t\t\"p1\",\n"
								  "\t\t\"p2\"\n"
								  "\t],\n"
								  "\t\"Logo Resources\": {\n"
								  "\t\t\"GUID\": \"l\",\n"
								  "\t\t\"Link\": \"logo.png\"\n"
								  "\t},\n"
								  "\t\"Empty\": [],\n"
								  "\t\"None\": {},\n"
								  "\t\"Count\": 2,\n"
								  "\t\"Ratio\": 0.25,\n"
								  "\t\"On\": true,\n"
								  "\t\"Off\": null,\n"
								  "\t\"Nested\": [\n"
								  "\t\t[\n"
								  "\t\t\t1,\n"
								  "\t\t\t[]\n"
								  "\t\t],\n"
								  "\t\t{\n"
								  "\t\t\t\"x\": \"y\"\n"
								  "\t\t}\n"
								  "\t]\n"
								  "}");
	// The comparison covers the whole text, so member order, tabs and the missing line break after
	// the last brace all count.
	EXPECT_TRUE(WriteJson<TPrettyJsonPrintPolicy<>>(ParseJson(Catalog)).Equals(Expected));
}

TEST(JsonText, CondensedLayoutReproducesCompactText)
{
	EXPECT_TRUE(WriteJson<TCondensedJsonPrintPolicy<>>(ParseJson(Catalog)).Equals(Catalog));
}

TEST(JsonText, NonAsciiEscapesAndUnknownKeysSurviveARoundTrip)
{
	const FString Text = TEXT(R"({"Title": "Zürich – 東京 🚲", "Quote": "a\"b\\c\n\t\u0001", "Unknown": {"Deep": [1.5e-7, -0]}})");
	const TSharedPtr<FJsonObject> First = ParseJson(Text);
	ASSERT_TRUE(First);
	EXPECT_TRUE(First->GetStringField(TEXT("Title")).Equals(TEXT("Zürich – 東京 🚲")));
	EXPECT_TRUE(First->GetStringField(TEXT("Quote")).Equals(TEXT("a\"b\\c\n\t\x01")));
	const FString Pretty = WriteJson<TPrettyJsonPrintPolicy<>>(First);
	const TSharedPtr<FJsonObject> Second = ParseJson(Pretty);
	ASSERT_TRUE(Second);
	// Compared with the first output and not with Text, since writing changes the layout and
	// number forms: 1.5e-7 comes back as 1.5e-07. From then on the text must stay the same.
	EXPECT_TRUE(WriteJson<TPrettyJsonPrintPolicy<>>(Second).Equals(Pretty));
	EXPECT_TRUE(Second->GetStringField(TEXT("Title")).Equals(TEXT("Zürich – 東京 🚲")));
	EXPECT_TRUE(Second->GetStringField(TEXT("Quote")).Equals(TEXT("a\"b\\c\n\t\x01")));
	EXPECT_TRUE(Second->GetObjectField(TEXT("Unknown"))->GetArrayField(TEXT("Deep"))[0]->AsString().Equals(TEXT("1.5e-07")));
}
}
