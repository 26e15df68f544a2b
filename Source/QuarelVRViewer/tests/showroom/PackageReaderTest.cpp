// Package files: the record's fields, the scene and preview resources, counters and links.
#include "MobileShowRoom/QuarelShowRoomPackage.h"
#include "ShowRoomFixture.h"

#include <sys/stat.h>

namespace
{
using ShowRoomPackageReader = ShowRoomFixture;

// Parses the text with a new reader per call, so no case can see what an earlier one read and no
// file on disk is needed.
FPackageData ReadText(const FString& Text)
{
	return QuarelShowRoomPackage().ReadPackage(Text);
}

// The lower-case "package" key is deliberate: the other tests write "Package", so the two together
// show that both spellings are accepted. The fields mix strings and numbers to cover the
// conversions.
TEST_F(ShowRoomPackageReader, ReadsThePackageObjectAndItsResources)
{
	const FPackageData Data = ReadText(TEXT(R"({"package": {"GUID": "pg", "ID": "", "Title": "Chair", "Description": "D",
		"Publisher": "P", "_Date": "2020-01-02", "ImageID": "img", "Version": 3, "Likes": "12", "Downloads": 7,
		"Tags": ["a", "b"], "ResourcesID": ["s1", "img"]},
		"Resources": [{"Type": "vrqel", "ID": "s0", "Link": "first.vrqel"}, "not an object",
			{"Type": "png", "GUID": "img", "Link": "Shared Packages/pg/preview.png", "Version": "1"},
			{"Type": "vrzel", "GUID": "s1", "Link": "Shared Packages/pg/scene.vrzel", "Version": "2"},
			{"Type": "VRQEL", "ID": "other", "Link": "x"}]})"));
	// ID is present but empty in the text, so the record takes the GUID "pg" instead.
	EXPECT_EQ(Data.ID, FString(TEXT("pg")));
	EXPECT_TRUE(Data.Title.Equals(TEXT("Chair")) && Data.Description.Equals(TEXT("D")) && Data.Publisher.Equals(TEXT("P")));
	// Version is the number 3 in the JSON and comes back as the text "3". Date is read from the
	// key "_Date".
	EXPECT_TRUE(Data.Date.Equals(TEXT("2020-01-02")) && Data.ImageID.Equals(TEXT("img")) && Data.Version.Equals(TEXT("3")));
	EXPECT_EQ(Data.Likes, 12);
	EXPECT_EQ(Data.Downloads, 7);
	EXPECT_EQ(Data.Tags.Num(), 2);
	EXPECT_EQ(Data.ResourcesID.Num(), 2);
	// Both s0 and s1 have a scene type, and the later s1 is expected. The array entry that is no
	// object is passed over, and "VRQEL" in capitals at the end does not replace s1.
	EXPECT_TRUE(Data.SceneResource.ID.Equals(TEXT("s1")) && Data.SceneResource.Type.Equals(TEXT("vrzel")));
	EXPECT_TRUE(Data.SceneResource.Link.Equals(TEXT("Shared Packages/pg/scene.vrzel")) && Data.SceneResource.Version.Equals(TEXT("2")));
	EXPECT_TRUE(Data.ImageResource.ID.Equals(TEXT("img")) && Data.ImageResource.Link.Equals(TEXT("Shared Packages/pg/preview.png")));
}

TEST_F(ShowRoomPackageReader, ResourceSelectionRules)
{
	// Each case gives one JSON text and the links expected from it. An empty link stands both for
	// no matching resource and for a link that was refused.
	struct FCase
	{
		const char* Name;
		const TCHAR* Text;
		const TCHAR* SceneLink;
		const TCHAR* ImageLink;
	};
	// With no ImageID, x and y lack a GUID and so match the empty image id; the later one, b,
	// wins, while z has both ids and does not match. In the path cases "a/../../b.png" climbs
	// above its start and reads as empty, but "..c" is an ordinary folder name and stays. Accepted
	// links come back unchanged: "x/./y.png" keeps its dot.
	const FCase Cases[] = {
		{"capital type is no scene but may be the image",
			TEXT(R"({"Package": {"ImageID": "i"}, "Resources": [{"Type": "VRQEL", "ID": "i", "Link": "a"}]})"), TEXT(""), TEXT("a")},
		{"a scene whose id is the image id is only the scene",
			TEXT(R"({"Package": {"ImageID": "i"}, "Resources": [{"Type": "vrqel", "ID": "i", "Link": "s"}]})"), TEXT("s"), TEXT("")},
		{"image id compares exactly", TEXT(R"({"Package": {"ImageID": "i"}, "Resources": [{"Type": "png", "ID": "I", "Link": "a"}]})"), TEXT(""),
			TEXT("")},
		{"no image id: the last resource lacking an id qualifies",
			TEXT(
				R"({"Package": {}, "Resources": [{"Type": "png", "ID": "x", "Link": "a"}, {"Type": "png", "ID": "y", "Link": "b"}, {"Type": "png", "ID": "z", "GUID": "w", "Link": "c"}]})"),
			TEXT(""), TEXT("b")},
		{"resources inside the package are not read",
			TEXT(R"({"Package": {"ImageID": "i", "Resources": [{"Type": "vrqel", "Link": "s"}, {"ID": "i", "Link": "a"}]}})"), TEXT(""), TEXT("")},
		{"links leaving the data directory read as empty",
			TEXT(R"({"Package": {"ImageID": "i"}, "Resources": [{"Type": "vrqel", "Link": "/abs/s.vrqel"}, {"ID": "i", "Link": "a/../../b.png"}]})"),
			TEXT(""), TEXT("")},
		{"drive letters and backslashes too",
			TEXT(R"({"Package": {"ImageID": "i"}, "Resources": [{"Type": "vrqel", "Link": "C:/s.vrqel"}, {"ID": "i", "Link": "\\\\host\\b.png"}]})"),
			TEXT(""), TEXT("")},
		{"nested links and blanks stay",
			TEXT(R"({"Package": {"ImageID": "i"}, "Resources": [{"Type": "vrqel", "Link": "a b/..c/s.vrqel"}, {"ID": "i", "Link": "x/./y.png"}]})"),
			TEXT("a b/..c/s.vrqel"), TEXT("x/./y.png")},
	};
	for (const FCase& Case : Cases)
	{
		const FPackageData Data = ReadText(Case.Text);
		EXPECT_TRUE(Data.SceneResource.Link.Equals(Case.SceneLink)) << Case.Name << ": " << Data.SceneResource.Link;
		EXPECT_TRUE(Data.ImageResource.Link.Equals(Case.ImageLink)) << Case.Name << ": " << Data.ImageResource.Link;
	}
}

TEST_F(ShowRoomPackageReader, CountersTruncateTowardZeroAndClamp)
{
	// Likes is a piece of JSON source, not a value, so the quotes in "\"12\"" are what makes that
	// case a string.
	struct FCase
	{
		const TCHAR* Likes;
		int32 Expected;
	};
	// Fractions lose their decimals toward zero, so -3.9 gives -3 and not -4. 1e20 is beyond int32
	// and stops at the nearest limit, as a number or as a string. The lower limit is written as a
	// subtraction because 2147483648 does not fit an int32.
	const FCase Cases[] = {
		{TEXT("\"12\""), 12},
		{TEXT("3.9"), 3},
		{TEXT("-3.9"), -3},
		{TEXT("true"), 1},
		{TEXT("false"), 0},
		{TEXT("null"), 0},
		{TEXT("\"x\""), 0},
		{TEXT("1e20"), 2147483647},
		{TEXT("-1e20"), -2147483647 - 1},
		{TEXT("\"1e20\""), 2147483647},
		{TEXT("\"nan\""), 0},
		{TEXT("[1]"), 0},
	};
	for (const FCase& Case : Cases)
	{
		// The fragment is spliced in unquoted: 3.9 gives {"Package": {"Likes": 3.9}}.
		const FPackageData Data = ReadText(FString(TEXT(R"({"Package": {"Likes": )")) + Case.Likes + TEXT("}}"));
		EXPECT_EQ(Data.Likes, Case.Expected) << Case.Likes;
	}
	// An absent counter reads as 0, like null.
	EXPECT_EQ(ReadText(TEXT(R"({"Package": {}})")).Likes, 0);
}

TEST_F(ShowRoomPackageReader, MissingOrUnreadableFilesGiveADefaultRecord)
{
	// Valid JSON, but an array at the top instead of an object.
	Write("ShowRoom/Shared Packages/p/p.json", "[1]");
	std::filesystem::create_directories("ShowRoom/Shared Packages/dir/dir.json");
	// A FIFO without a writer would block a plain read.
	std::filesystem::create_directories("ShowRoom/Shared Packages/fifo");
	// Asserted because without the FIFO this case would merely repeat the one for a path that does
	// not exist.
	ASSERT_EQ(::mkfifo("ShowRoom/Shared Packages/fifo/fifo.json", 0644), 0);
	// One reader serves the whole loop, so a failed read must not leave anything behind for the
	// next path either.
	QuarelShowRoomPackage Reader;
	for (const TCHAR* Path : {TEXT("ShowRoom/Shared Packages/none/none.json"), TEXT("ShowRoom/Shared Packages/p/p.json"),
			 TEXT("ShowRoom/Shared Packages/dir/dir.json"), TEXT("ShowRoom/Shared Packages/fifo/fifo.json"), TEXT("")})
	{
		const FPackageData Data = Reader.ReadPackage(Reader.GetData(Path));
		EXPECT_TRUE(Data.ID.IsEmpty() && Data.Title.IsEmpty() && Data.Tags.Num() == 0 && Data.Likes == 0) << Path;
	}
}

TEST_F(ShowRoomPackageReader, PackageIdsThatLeaveTheDataDirectoryNameNoFile)
{
	// The id is used twice, as the folder and as the file name, and a blank in it is kept.
	EXPECT_TRUE(QuarelShowRoomPackage::PackageFilePath(TEXT("ShowRoom/"), TEXT("p 1")).Equals(TEXT("ShowRoom/Shared Packages/p 1/p 1.json")));
	// A slash inside the id is allowed as long as the path stays below the data directory; the
	// whole "a/b" is then repeated.
	EXPECT_TRUE(QuarelShowRoomPackage::PackageFilePath(TEXT(""), TEXT("a/b")).Equals(TEXT("Shared Packages/a/b/a/b.json")));
	// Parent steps, absolute paths, a drive prefix without a slash and a leading backslash are
	// refused. The empty result is a path from which MissingOrUnreadableFilesGiveADefaultRecord
	// expects a default record.
	for (const TCHAR* Id : {TEXT("../../x"), TEXT("/abs"), TEXT("a/../../b"), TEXT("C:x"), TEXT("\\x"), TEXT("..")})
	{
		EXPECT_TRUE(QuarelShowRoomPackage::PackageFilePath(TEXT("ShowRoom/"), Id).IsEmpty()) << Id;
	}
}
}
