// Removing a package id: the pretty rewrite of the active catalog's own file,
// all or nothing.
#include "ShowRoomFixture.h"

#include "MobileShowRoom/ShowRoomFiles.h"

namespace
{
using ShowRoomCatalogRewrite = ShowRoomFixture;

// Moving the temporary file over the catalog fails, as on a full or read-only disk.
class FailingMoveStore : public QuarelMobShowRoomCatalog
{
protected:
	// Neither path is touched; only the result says that the move failed. The override takes
	// effect through the base-class reference used in FailuresKeepTheOldFileAndTheActiveCatalog.
	bool MoveOver(const FString&, const FString&) override { return false; }
};

// One input gathers the cases the layout has to settle: an unknown key, a lower-case "packages",
// ids that differ only in case, a logo given as an array, a number where text is written, and no
// "VisibleTags".
const std::string FirstCatalog = R"({"Extra": {"keep": [1, 2]}, "packages": ["p1", "P1", "p2"], "GUID": "c1",
	"Title": "Zürich 東京", "Logo Resources": [{"GUID": "old"}], "StructureVersion": 2, "Version": "1.0"})";

TEST_F(ShowRoomCatalogRewrite, RewritesTheActiveFileInThePrettyLayout)
{
	WriteFolderList(R"({"Path": "c1"})");
	Write(CatalogFile("c1"), FirstCatalog);
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	// Ids are matched without regard to case, so this removes both "p1" and "P1" and leaves "p2".
	Catalog.DeletePackageIDFromCatalog(TEXT("p1"));

	// Keys keep their places and unknown ones such as "Extra" survive. "packages" is respelled
	// where it stood, the logo array becomes an object with empty fields, the number 2 becomes
	// text, and the missing "VisibleTags" is added at the end.
	EXPECT_EQ(Read(CatalogFile("c1")),
		"{\n"
		"\t\"Extra\": {\n"
		"\t\t\"keep\": [\n"
		"\t\t\t1,\n"
		"\t\t\t2\n"
		"\t\t]\n"
		"\t},\n"
		"\t\"Packages\": [\n"
		"\t\t\"p2\"\n"
		"\t],\n"
		"\t\"GUID\": \"c1\",\n"
		"\t\"Title\": \"Zürich 東京\",\n"
		"\t\"Logo Resources\": {\n"
		"\t\t\"GUID\": \"\",\n"
		"\t\t\"Link\": \"\",\n"
		"\t\t\"Type\": \"\",\n"
		"\t\t\"Version\": \"\"\n"
		"\t},\n"
		"\t\"StructureVersion\": \"2\",\n"
		"\t\"Version\": \"1.0\",\n"
		"\t\"VisibleTags\": []\n"
		"}");
	// The active catalog in memory has to follow the file after a successful rewrite.
	const FShowRoomCatalog Active = Catalog.UpdateCatalog();
	ASSERT_EQ(Active.Packages.Num(), 1);
	EXPECT_TRUE(Active.Packages[0].Equals(TEXT("p2")));
	EXPECT_TRUE(Active.Title.Equals(TEXT("Zürich 東京")));
	EXPECT_FALSE(std::filesystem::exists(CatalogFile("c1") + ".tmp"));

	// An id the catalog does not list still rewrites, to the same text.
	const std::string Rewritten = Read(CatalogFile("c1"));
	// Since the first rewrite already produced the final layout, a second one has nothing left to
	// change.
	Catalog.DeletePackageIDFromCatalog(TEXT("absent"));
	EXPECT_EQ(Read(CatalogFile("c1")), Rewritten);
}

TEST_F(ShowRoomCatalogRewrite, TheRewriteStartsFromTheActiveCatalogsOwnFile)
{
	WriteFolderList(R"({"Path": "c1"}, {"Path": "c2"})");
	// The marker keys reveal the source of the rewrite. c1 is listed first and is active, but c2
	// is also read, so "OnlySecond" in c1's file would mean that another catalog's JSON was used
	// as the base.
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["a", "b"], "OnlyFirst": 1})");
	Write(CatalogFile("c2"), R"({"GUID": "c2", "Packages": ["z"], "OnlySecond": 2})");
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	Catalog.DeletePackageIDFromCatalog(TEXT("a"));
	const std::string First = Read(CatalogFile("c1"));
	EXPECT_NE(First.find("OnlyFirst"), std::string::npos);
	EXPECT_EQ(First.find("OnlySecond"), std::string::npos);
	EXPECT_EQ(First.find("\"a\""), std::string::npos);
	EXPECT_EQ(Read(CatalogFile("c2")), R"({"GUID": "c2", "Packages": ["z"], "OnlySecond": 2})");
}

TEST_F(ShowRoomCatalogRewrite, FailuresKeepTheOldFileAndTheActiveCatalog)
{
	struct FCase
	{
		const char* Name;
		bool bBlockTemporary; // a folder where the temporary file would go
		bool bFailMove; // the rename over the catalog fails
		const char* FileGuid; // the file no longer holds the active catalog
	};
	const FCase Cases[] = {
		{"temporary file cannot be created", true, false, "c1"},
		{"rename fails", false, true, "c1"},
		{"file now holds another catalog", false, false, "other"},
	};
	for (const FCase& Case : Cases)
	{
		WriteFolderList(R"({"Path": "c1"})");
		Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["p1", "p2"]})");
		// The path comes from the store's own helper, so the blocking folder stands exactly where
		// the store would create its file.
		const std::string Temporary = TCHAR_TO_UTF8(*ShowRoomFiles::TemporaryPathFor(CatalogFile("c1").c_str()));
		std::filesystem::remove_all(Temporary);
		if (Case.bBlockTemporary) std::filesystem::create_directories(Temporary);
		FailingMoveStore FailingStore;
		// Both stores are built fresh in every round, and the reference picks the one under test,
		// so no state carries over between cases.
		QuarelMobShowRoomCatalog PlainStore;
		QuarelMobShowRoomCatalog& Catalog = Case.bFailMove ? FailingStore : PlainStore;
		OpenStore(Catalog);
		// This is written only after OpenStore has read the file with GUID "c1". In the last case
		// the active catalog is thus still "c1" while the file already says "other".
		const std::string Current = std::string(R"({"GUID": ")") + Case.FileGuid + R"(", "Packages": ["p1", "p2"]})";
		Write(CatalogFile("c1"), Current);

		Catalog.DeletePackageIDFromCatalog(TEXT("p1"));
		// The file must match byte for byte: even a harmless change of layout would count as a
		// write.
		EXPECT_EQ(Read(CatalogFile("c1")), Current) << Case.Name;
		EXPECT_EQ(Catalog.UpdateCatalog().Packages.Num(), 2) << Case.Name;
		// The check is for a regular file and not for mere existence, because in the first case
		// the blocking folder is still there.
		EXPECT_FALSE(std::filesystem::is_regular_file(Temporary)) << Case.Name;
		std::filesystem::remove_all(Temporary);
	}
}

TEST_F(ShowRoomCatalogRewrite, AnActivePathOutsideTheDataDirectoryIsNeverWritten)
{
	// GUID and package list agree with the active catalog set below, so a mismatch in content
	// cannot be what stops the write; only the path can.
	Write("x.json", R"({"GUID": "../../x", "Packages": ["p"]})");
	WriteFolderList(R"({"Path": "ok"})");
	Write(CatalogFile("ok"), R"({"GUID": "ok"})");
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	FShowRoomCatalog Escaping;
	Escaping.GUID = TEXT("../../x");
	Escaping.Packages.Add(TEXT("p"));
	// Active catalog and path are set directly, bypassing the listing. From "ShowRoom/Local
	// Catalogs" the two ".." steps lead to x.json beside ShowRoom.
	Catalog.SetActiveCatalog(Escaping);
	Catalog.SetActiveCatalogPath(TEXT("ShowRoom/Local Catalogs/../../x.json"));
	Catalog.DeletePackageIDFromCatalog(TEXT("p"));
	Catalog.WriteNewDataOnCatalogPath(TEXT("{}"), TEXT("ShowRoom/../x.json"));
	Catalog.WriteNewDataOnCatalogPath(TEXT("{}"), TEXT("/tmp/x.json"));
	EXPECT_EQ(Read("x.json"), R"({"GUID": "../../x", "Packages": ["p"]})");
	// As nothing was written, the active catalog keeps its package too.
	EXPECT_EQ(Catalog.UpdateCatalog().Packages.Num(), 1);
}
}

namespace
{
TEST_F(ShowRoomCatalogRewrite, ACopiedCatalogFolderIsRewrittenItselfAndTheOriginalKeepsItsPackages)
{
	// The copy carries the original's GUID and is listed first, so it is the active catalog.
	WriteFolderList(R"({"Path": "copy"}, {"Path": "c1"})");
	// Both files share the GUID "c1", so only the path can tell them apart; the titles show which
	// one was written.
	const std::string Original = R"({"GUID": "c1", "Title": "Original", "Packages": ["p1", "p2", "p3"]})";
	Write(CatalogFile("copy"), R"({"GUID": "c1", "Title": "Copy", "Packages": ["p1"]})");
	Write(CatalogFile("c1"), Original);
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	ASSERT_TRUE(Catalog.ActiveCatalogPath.Equals(CatalogFile("copy").c_str()));
	FString Reason;
	EXPECT_TRUE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason)) << Reason;
	EXPECT_EQ(Read(CatalogFile("c1")), Original);
	const std::string Copy = Read(CatalogFile("copy"));
	EXPECT_EQ(Copy.find("\"p1\""), std::string::npos);
	EXPECT_NE(Copy.find("\"Copy\""), std::string::npos);

	// The list comes from the file itself, not from what was listed earlier.
	Write(CatalogFile("copy"), R"({"GUID": "c1", "Title": "Copy", "Packages": ["p1", "added later"]})");
	// After the first deletion the catalog in memory lists no packages, yet the file now has two.
	// "added later" survives because the list is read again, and it is the one package left in the
	// active catalog.
	EXPECT_TRUE(Catalog.DeletePackageIDFromCatalog(TEXT("p1")));
	EXPECT_NE(Read(CatalogFile("copy")).find("\"added later\""), std::string::npos);
	EXPECT_EQ(Catalog.UpdateCatalog().Packages.Num(), 1);
}

TEST_F(ShowRoomCatalogRewrite, FailuresSayWhy)
{
	WriteFolderList(R"({"Path": "c1"})");
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["p1"]})");
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	// A folder with the temporary file's name makes creating that file fail.
	std::filesystem::create_directories(CatalogFile("c1") + ".tmp");
	FString Reason;
	EXPECT_FALSE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason));
	// Only the start is compared; what follows the colon is left open.
	EXPECT_TRUE(Reason.StartsWith(TEXT("creating ShowRoom/Local Catalogs/c1/c1.json.tmp failed: "))) << Reason;
	// With the folder gone, the next two failures can only come from the catalog file's content.
	std::filesystem::remove_all(CatalogFile("c1") + ".tmp");

	Write(CatalogFile("c1"), R"({"GUID": "other"})");
	EXPECT_FALSE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason));
	EXPECT_EQ(Reason, FString(TEXT("ShowRoom/Local Catalogs/c1/c1.json now holds catalog \"other\", not \"c1\"")));
	// Broken JSON gets its own message, distinct from a readable file that holds another GUID.
	Write(CatalogFile("c1"), "{");
	EXPECT_FALSE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason));
	EXPECT_EQ(Reason, FString(TEXT("ShowRoom/Local Catalogs/c1/c1.json cannot be read as a catalog")));
}

TEST_F(ShowRoomCatalogRewrite, TheListingRemovesTheStoresOwnStaleTemporaryFileOnly)
{
	WriteFolderList(R"({"Path": "c1"})");
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["p1"]})");
	// What a kill during a rewrite leaves, beside files that are not the store's.
	Write(CatalogFile("c1") + ".tmp", std::string(4096, 'x'));
	// The store's own temporary name is the full file name plus ".tmp", here c1.json.tmp. Neither
	// notes.tmp nor c1.tmp matches it, so a cleanup by extension alone would delete too much.
	Write("ShowRoom/Local Catalogs/c1/notes.tmp", "keep");
	Write("ShowRoom/Local Catalogs/c1/c1.tmp", "keep");
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	EXPECT_FALSE(std::filesystem::exists(CatalogFile("c1") + ".tmp"));
	EXPECT_TRUE(std::filesystem::exists("ShowRoom/Local Catalogs/c1/notes.tmp"));
	EXPECT_TRUE(std::filesystem::exists("ShowRoom/Local Catalogs/c1/c1.tmp"));
	// The stale file does not get in the way of reading the catalog beside it.
	EXPECT_EQ(Catalog.Catalogs[0].Packages.Num(), 1);
}

TEST_F(ShowRoomCatalogRewrite, AFileOver64MiBIsNotReadAndSaysSo)
{
	WriteFolderList(R"({"Path": "c1"}, {"Path": "big"})");
	Write(CatalogFile("c1"), R"({"GUID": "c1"})");
	Write(CatalogFile("big"), R"({"GUID": "big"})");
	// Sparse: no disk is used for the size.
	std::filesystem::resize_file(CatalogFile("big"), ShowRoomFiles::MaxFileBytes + 1);
	QuarelMobShowRoomCatalog Catalog;
	// The game state is set by hand and GetCatalogs is called directly, so the listing's message
	// falls inside the stderr capture.
	Catalog.GameState = ShowRoomGameState;
	::testing::internal::CaptureStderr();
	const TArray<FShowRoomCatalog> Catalogs = Catalog.GetCatalogs();
	const std::string Told = ::testing::internal::GetCapturedStderr();
	// Left out, not listed as an empty, untitled catalog.
	ASSERT_EQ(Catalogs.Num(), 1);
	EXPECT_TRUE(Catalogs[0].GUID.Equals(TEXT("c1")));
	// The skipped file must leave no path behind either, so that paths and catalogs still
	// correspond.
	ASSERT_EQ(Catalog.CatalogPaths.Num(), 1);
	// The limit is 64 * 1024 * 1024 = 67108864 bytes, and the file is one byte larger.
	EXPECT_EQ(Told, "Showroom: ShowRoom/Local Catalogs/big/big.json is not read: 67108865 bytes, more than the 67108864 a showroom file may have\n");
	// Exactly the limit is read.
	std::filesystem::resize_file(CatalogFile("big"), ShowRoomFiles::MaxFileBytes);
	EXPECT_FALSE(ShowRoomFiles::ReadText(CatalogFile("big").c_str()).IsEmpty());
}

TEST_F(ShowRoomCatalogRewrite, ALinkedCatalogIsRewrittenThroughItsLinkAndKeepsItsMode)
{
	WriteFolderList(R"({"Path": "c1"})");
	// The catalog's name is a link to a file shared with another folder.
	Write("ShowRoom/shared.json", R"({"GUID": "c1", "Packages": ["p1", "p2"]})");
	// No Write call has created the catalog's folder here, and a link cannot be made in a folder
	// that does not exist.
	std::filesystem::create_directories(std::filesystem::path(CatalogFile("c1")).parent_path());
	// A relative link target is resolved from the link's own folder, so "../../" climbs from
	// ShowRoom/Local Catalogs/c1 to ShowRoom.
	std::filesystem::create_symlink("../../shared.json", CatalogFile("c1"));
	// The mode 0640 differs from the 0644 a new file commonly gets, so losing it in the rewrite
	// would show.
	std::filesystem::permissions("ShowRoom/shared.json", std::filesystem::perms(0640));
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	FString Reason;
	ASSERT_TRUE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason)) << Reason;
	// Renaming onto the link's name would replace the link with a plain file and leave shared.json
	// unchanged. The move therefore has to go to the link's target.
	EXPECT_TRUE(std::filesystem::is_symlink(CatalogFile("c1")));
	EXPECT_EQ(Read("ShowRoom/shared.json").find("\"p1\""), std::string::npos);
	EXPECT_NE(Read("ShowRoom/shared.json").find("\"p2\""), std::string::npos);
	EXPECT_EQ(std::filesystem::status("ShowRoom/shared.json").permissions(), std::filesystem::perms(0640));
	EXPECT_FALSE(std::filesystem::exists("ShowRoom/shared.json.tmp"));
	EXPECT_FALSE(std::filesystem::exists(CatalogFile("c1") + ".tmp"));
}

TEST_F(ShowRoomCatalogRewrite, EachModeIsKeptAndAFileNobodyMayWriteIsNotRewritten)
{
	WriteFolderList(R"({"Path": "c1"})");
	const std::string Original = R"({"GUID": "c1", "Packages": ["p1", "p2", "p3"]})";
	Write(CatalogFile("c1"), Original);
	QuarelMobShowRoomCatalog Catalog;
	OpenStore(Catalog);
	// Only the first round finds "p1"; the later ones still rewrite the file, as an absent id
	// does, so each mode goes through a full replacement.
	for (const unsigned Mode : {0600u, 0664u, 0604u})
	{
		std::filesystem::permissions(CatalogFile("c1"), std::filesystem::perms(Mode));
		FString Reason;
		EXPECT_TRUE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason)) << Reason;
		EXPECT_EQ(std::filesystem::status(CatalogFile("c1")).permissions(), std::filesystem::perms(Mode)) << std::oct << Mode;
	}
	// Read-only in a folder that may be written: the viewer does not rename over what nobody may change.
	Write(CatalogFile("c1"), Original);
	// A rename needs write permission on the folder, not on the file, so the system would not stop
	// the replacement; the store has to check the mode itself.
	std::filesystem::permissions(CatalogFile("c1"), std::filesystem::perms(0444));
	FString Reason;
	EXPECT_FALSE(Catalog.DeletePackageIDFromCatalog(TEXT("p1"), &Reason));
	EXPECT_EQ(Reason, FString(TEXT("ShowRoom/Local Catalogs/c1/c1.json is read-only (mode 0444): it is not rewritten")));
	EXPECT_EQ(std::filesystem::status(CatalogFile("c1")).permissions(), std::filesystem::perms(0444));
	EXPECT_EQ(Read(CatalogFile("c1")), Original);
	std::filesystem::permissions(CatalogFile("c1"), std::filesystem::perms(0644));
}
}
