// Reading the catalog folder list and the catalog files.
#include "ShowRoomFixture.h"

namespace
{
using ShowRoomCatalogStore = ShowRoomFixture;

TArray<FString> Guids(const TArray<FShowRoomCatalog>& Catalogs)
{
	TArray<FString> Result;
	for (const FShowRoomCatalog& Catalog : Catalogs) Result.Add(Catalog.GUID);
	return Result;
}

// Every text is followed by ";", so an empty one stays visible: "ok;;" means "ok" and then an
// empty text.
std::string Joined(const TArray<FString>& Texts)
{
	std::string Result;
	for (const FString& Text : Texts) Result += std::string(TCHAR_TO_UTF8(*Text)) + ";";
	return Result;
}

TEST_F(ShowRoomCatalogStore, FolderListEntriesAndTheirSubFolders)
{
	struct FCase
	{
		const char* Name;
		const TCHAR* Text;
		const char* Expected; // key=sub,sub;key=...
	};
	// Malformed parts keep their place: the sub-folder 3 becomes an empty name, giving "A=,y;",
	// and the entry 7 an empty key, giving "=;". When "A" follows "a", the new spelling and value
	// take over the old position ahead of "B".
	const FCase Cases[] = {
		{"array of objects", TEXT(R"({"Folders": [{"Path": "A", "Folders": [{"Path": "x"}, {"Path": "y"}]}]})"), "A=x,y;"},
		{"one object", TEXT(R"({"Folders": [{"Path": "A", "Folders": {"Path": "x"}}]})"), "A=x;"},
		{"no sub-folders", TEXT(R"({"Folders": [{"Path": "A"}]})"), "A=;"},
		{"empty sub-folder array", TEXT(R"({"Folders": [{"Path": "A", "Folders": []}]})"), "A=;"},
		{"sub-folder not an object", TEXT(R"({"Folders": [{"Path": "A", "Folders": [3, {"Path": "y"}]}]})"), "A=,y;"},
		{"array entry: its first object", TEXT(R"({"Folders": [[{"Path": "A"}, {"Path": "B"}]]})"), "A=;"},
		{"entry of another kind", TEXT(R"({"Folders": [7]})"), "=;"},
		{"later key in other case replaces at its place",
			TEXT(R"({"Folders": [{"Path": "a", "Folders": {"Path": "x"}}, {"Path": "B"}, {"Path": "A", "Folders": {"Path": "y"}}]})"), "A=y;B=;"},
		{"unreadable", TEXT(R"({"Folders": [)"), ""},
		{"top-level array", TEXT(R"([{"Path": "A"}])"), ""},
	};
	QuarelMobShowRoomCatalog Catalog;
	for (const FCase& Case : Cases)
	{
		std::string Got;
		for (const auto& Folder : Catalog.GetAvailableCatalogsPath(Case.Text))
		{
			Got += std::string(TCHAR_TO_UTF8(*Folder.Key)) + "=";
			// The comma comes before every name but the first, so an empty first name shows as a
			// leading comma.
			for (int32 I = 0; I < Folder.Value.Num(); ++I) Got += std::string(I ? "," : "") + TCHAR_TO_UTF8(*Folder.Value[I]);
			Got += ";";
		}
		EXPECT_EQ(Got, Case.Expected) << Case.Name;
	}
}

TEST_F(ShowRoomCatalogStore, DiscoversCatalogFoldersInListOrder)
{
	Write("ShowRoom/tmp.json", R"({"Folders": [
		{"Path": "Other", "Folders": [{"Path": "x"}]},
		{"Path": "local catalogs", "Folders": [{"Path": "old"}]},
		[{"Path": "My Catalogs", "Folders": {"Path": "single"}}, {"Path": "Ignored Catalogs", "Folders": [{"Path": "ignored"}]}],
		{"Path": "Empty Catalog"},
		{"Path": "Local Catalogs", "Folders": [{"Path": "c1"}, {"Path": "c2"}]}]})");
	// Each of these ids also gets a file under Local Catalogs. If the wrong entry were followed,
	// its GUID would turn up in the result instead of going unnoticed.
	for (const char* Guid : {"x", "old", "ignored", "c1", "c2"}) Write(CatalogFile(Guid), std::string(R"({"GUID": ")") + Guid + "\"}");
	Write("ShowRoom/Other/x/x.json", R"({"GUID": "x"})");
	Write("ShowRoom/My Catalogs/single/single.json", R"({"GUID": "single"})");
	Write("ShowRoom/Ignored Catalogs/ignored/ignored.json", R"({"GUID": "ignored"})");

	QuarelMobShowRoomCatalog Catalog;
	Catalog.GameState = ShowRoomGameState;
	// The later "Local Catalogs" replaces "local catalogs" at its place, so c1 and c2 come before
	// single and "old" is gone. "Empty Catalog" contributes the last, blank GUID. That makes four
	// catalogs, and the second call below adds four more.
	EXPECT_EQ(Joined(Guids(Catalog.GetCatalogs())), "c1;c2;single;;");
	// Not cleared between calls.
	EXPECT_EQ(Catalog.GetCatalogs().Num(), 8);
}

TEST_F(ShowRoomCatalogStore, NoFolderListOrNoGameStateGivesNoCatalogs)
{
	QuarelMobShowRoomCatalog Catalog;
	// The three checks remove one obstacle at a time: no game state, then a game state without a
	// folder list, then a list that is not JSON.
	EXPECT_EQ(Catalog.GetCatalogs().Num(), 0);
	Catalog.GameState = ShowRoomGameState;
	EXPECT_EQ(Catalog.GetCatalogs().Num(), 0);
	Write("ShowRoom/tmp.json", "not json");
	EXPECT_EQ(Catalog.GetCatalogs().Num(), 0);
}

TEST_F(ShowRoomCatalogStore, ReadsEveryFieldInAnyKeyCase)
{
	QuarelMobShowRoomCatalog Catalog;
	// Every key is in lower case, and some values are numbers or booleans where text is stored; 2,
	// true and 4 must arrive as "2", "true" and "4".
	const FShowRoomCatalog Read = Catalog.ReadJSon(TEXT(R"({"guid": "g", "packages": ["p1", 2, true], "structureversion": "1",
		"title": "T", "version": 4, "visibletags": ["a"], "logo resources": {"guid": "lg", "link": "l.png", "type": "png", "version": "3"},
		"Unused": 1})"));
	EXPECT_EQ(Read.GUID, FString(TEXT("g")));
	ASSERT_EQ(Read.Packages.Num(), 3);
	EXPECT_TRUE(Read.Packages[1].Equals(TEXT("2")) && Read.Packages[2].Equals(TEXT("true")));
	EXPECT_TRUE(Read.StructureVersion.Equals(TEXT("1")) && Read.Title.Equals(TEXT("T")) && Read.Version.Equals(TEXT("4")));
	ASSERT_EQ(Read.VisibleTags.Num(), 1);
	EXPECT_TRUE(Read.LogoResource.GUID.Equals(TEXT("lg")) && Read.LogoResource.Link.Equals(TEXT("l.png")));
	EXPECT_TRUE(Read.LogoResource.Type.Equals(TEXT("png")) && Read.LogoResource.Version.Equals(TEXT("3")));
	ASSERT_TRUE(Catalog.JsonObject);

	// A logo given as an array is ignored, not read from its first element, unlike an array entry
	// in the folder list.
	const FShowRoomCatalog LogoArray = Catalog.ReadJSon(TEXT(R"({"Logo Resources": [{"GUID": "x"}]})"));
	EXPECT_TRUE(LogoArray.LogoResource.GUID.IsEmpty());
	// Base keeps the last parsed object alive, so an equal address after the failed read proves
	// that JsonObject was left alone and not replaced by a new object at the same place.
	const TSharedPtr<FJsonObject> Base = Catalog.JsonObject;
	const FShowRoomCatalog Unreadable = Catalog.ReadJSon(TEXT("{"));
	EXPECT_TRUE(Unreadable.GUID.IsEmpty() && Unreadable.Packages.Num() == 0);
	EXPECT_EQ(Catalog.JsonObject.Get(), Base.Get());
}

TEST_F(ShowRoomCatalogStore, PathsThatLeaveTheDataDirectoryNameNoCatalog)
{
	// Sentinels outside the data directory that a traversal would reach.
	Write("Catalogs/s/s.json", R"({"GUID": "SENTINEL"})");
	Write("ShowRoom/x/x.json", R"({"GUID": "SENTINEL"})");
	// The first entry climbs out through the folder name, the next ones through sub-folder names:
	// a parent path, an absolute path and a drive prefix. "bad" is a valid folder whose file is
	// rejected for the GUID written inside it.
	Write("ShowRoom/tmp.json", R"({"Folders": [
		{"Path": "../Catalogs", "Folders": [{"Path": "s"}]},
		{"Path": "Local Catalogs", "Folders": [{"Path": "../../x"}, {"Path": "/abs"}, {"Path": "C:x"}, {"Path": "bad"}, {"Path": "ok"}]}]})");
	Write(CatalogFile("bad"), R"({"GUID": "../x"})");
	Write(CatalogFile("ok"), R"({"GUID": "ok"})");
	QuarelMobShowRoomCatalog Catalog;
	Catalog.GameState = ShowRoomGameState;
	// Rejected entries leave no blank catalog behind; otherwise extra ";" would appear here.
	EXPECT_EQ(Joined(Guids(Catalog.GetCatalogs())), "ok;");
}
}
