/*
 * Loads showroom catalogs from JSON files under the data directory and rewrites the active one
 * when a package id is removed. GetCatalogs turns tmp.json into a map of folders to sub-folders
 * and reads one catalog file for each sub-folder it accepts. A removal reads the active file
 * afresh in ReadRewriteBase, edits that object, writes it, and reads it back into ActiveCatalog.
 * GameState must be set first, since the data directory comes from it, and a removal also needs
 * ActiveCatalog and ActiveCatalogPath to belong together.
 */
#include "MobileShowRoom/QuarelMobShowRoomCatalog.h"

#include "MobileShowRoom/ShowRoomFiles.h"
#include "MobileShowRoom/ShowRoomJson.h"
#include "QuarelViewerGameState.h"

namespace
{
// A folder entry that is an array stands for its first element.
TSharedPtr<FJsonObject> FolderEntryObject(const TSharedPtr<FJsonValue>& Entry)
{
	// Callers use the result without a null check, so a missing entry relies on AsObject giving an
	// empty object for a JSON null.
	if (!Entry) return FJsonValueNull().AsObject();
	if (Entry->Type == EJson::Array)
	{
		const TArray<TSharedPtr<FJsonValue>>& Elements = Entry->AsArray();
		return Elements.Num() > 0 && Elements[0] ? Elements[0]->AsObject() : FJsonValueNull().AsObject();
	}
	return Entry->AsObject();
}

FShowRoomCatalog CatalogOf(const FJsonObject& Root)
{
	FShowRoomCatalog Catalog;
	Catalog.GUID = Root.GetStringField(TEXT("GUID"));
	Catalog.Packages = ShowRoomJson::StringList(Root, TEXT("Packages"));
	Catalog.StructureVersion = Root.GetStringField(TEXT("StructureVersion"));
	Catalog.Title = Root.GetStringField(TEXT("Title"));
	Catalog.Version = Root.GetStringField(TEXT("Version"));
	Catalog.VisibleTags = ShowRoomJson::StringList(Root, TEXT("VisibleTags"));
	const TSharedPtr<FJsonObject>& Logo = Root.GetObjectField(TEXT("Logo Resources"));
	Catalog.LogoResource.GUID = Logo->GetStringField(TEXT("GUID"));
	Catalog.LogoResource.Link = Logo->GetStringField(TEXT("Link"));
	Catalog.LogoResource.Type = Logo->GetStringField(TEXT("Type"));
	Catalog.LogoResource.Version = Logo->GetStringField(TEXT("Version"));
	return Catalog;
}
}

TArray<FShowRoomCatalog> QuarelMobShowRoomCatalog::GetCatalogs()
{
	FString DataDirectory;
	if (!GetDataDirectory(DataDirectory)) return Catalogs;
	const FString Text = GetData(DataDirectory + TEXT("/") + TEXT("tmp.json"));
	if (Text.IsEmpty()) return Catalogs;
	for (const auto& Folder : GetAvailableCatalogsPath(Text))
	{
		// The folder path must contain "Catalog" in any letter case: "MyCatalogs" is taken,
		// "Packages" is not.
		if (!Folder.Key.Contains(TEXT("Catalog"), ESearchCase::IgnoreCase) || Folder.Value.Num() == 0) continue;
		if (!ShowRoomFiles::IsContainedPath(Folder.Key)) continue;
		for (const FString& Sub : Folder.Value)
		{
			if (!ShowRoomFiles::IsContainedPath(Sub)) continue;
			// The sub-folder name also names the file: folder "Catalogs" with sub-folder "A1"
			// gives Catalogs/A1/A1.json below the data directory.
			const FString Path = DataDirectory + TEXT("/") + Folder.Key + TEXT("/") + Sub + TEXT("/") + Sub + TEXT(".json");
			ShowRoomFiles::RemoveStaleTemporary(Path);
			// A file too large to read is left out (its reason told), not listed as an empty catalog.
			bool bTooLarge = false;
			const FString CatalogText = ShowRoomFiles::ReadText(Path, &bTooLarge);
			if (bTooLarge) continue;
			FShowRoomCatalog Catalog = ReadJSon(CatalogText);
			// This check comes last because the GUID is known only once the file is parsed.
			if (!ShowRoomFiles::IsContainedPath(Catalog.GUID)) continue;
			// Both arrays grow together, which keeps CatalogPaths[i] the file of Catalogs[i]; a
			// new reason to skip a catalog belongs before these two calls.
			Catalogs.Add(std::move(Catalog));
			CatalogPaths.Add(Path);
		}
	}
	return Catalogs;
}

FString QuarelMobShowRoomCatalog::GetData(FString Path)
{
	return ShowRoomFiles::ReadText(Path);
}

TMap<FString, TArray<FString>> QuarelMobShowRoomCatalog::GetAvailableCatalogsPath(FString Text)
{
	TMap<FString, TArray<FString>> Folders;
	const TSharedPtr<FJsonObject> Root = ShowRoomFiles::ParseObject(Text);
	if (!Root) return Folders;
	for (const TSharedPtr<FJsonValue>& Entry : Root->GetArrayField(TEXT("Folders")))
	{
		const TSharedPtr<FJsonObject> Folder = FolderEntryObject(Entry);
		TArray<FString> SubFolders;
		const TArray<TSharedPtr<FJsonValue>>& SubEntries = Folder->GetArrayField(TEXT("Folders"));
		if (SubEntries.Num() > 0)
		{
			for (const TSharedPtr<FJsonValue>& Sub : SubEntries) SubFolders.Add(Sub ? Sub->AsObject()->GetStringField(TEXT("Path")) : FString());
		}
		else
		{
			// Here "Folders" is read as a single object instead of an array: {"Path": "A1"} gives
			// the one sub-folder A1.
			SubFolders.Add(Folder->GetObjectField(TEXT("Folders"))->GetStringField(TEXT("Path")));
		}
		// Keys ignore case: a later entry replaces an earlier one at its place.
		Folders.Add(Folder->GetStringField(TEXT("Path")), std::move(SubFolders));
	}
	return Folders;
}

FShowRoomCatalog QuarelMobShowRoomCatalog::ReadJSon(FString Text)
{
	const TSharedPtr<FJsonObject> Root = ShowRoomFiles::ParseObject(Text);
	// Text that does not parse gives an empty catalog and leaves JsonObject as it was.
	if (!Root) return FShowRoomCatalog();
	JsonObject = Root;
	return CatalogOf(*Root);
}

bool QuarelMobShowRoomCatalog::DeletePackageIDFromCatalog(FString PackageID, FString* OutReason)
{
	TSharedPtr<FJsonObject> Base;
	FShowRoomCatalog FileCatalog;
	const FString Problem = ReadRewriteBase(Base, FileCatalog);
	if (!Problem.IsEmpty())
	{
		if (OutReason) *OutReason = Problem;
		return false;
	}
	// From here JsonObject and Base share one object, so the edits below show in both.
	JsonObject = Base;

	TArray<FString> Remaining = FileCatalog.Packages;
	// Remove takes out every match: removing a1 from a1, B2, A1 leaves only B2. An id that is not
	// listed leaves the list as it is, and the file is still rewritten.
	Remaining.Remove(PackageID); // FString == ignores case
	// Base is the parsed file, so top-level fields that are not set here keep what the file held.
	Base->SetArrayField(TEXT("Packages"), ShowRoomJson::StringValues(Remaining));
	Base->SetStringField(TEXT("GUID"), FileCatalog.GUID);
	Base->SetStringField(TEXT("StructureVersion"), FileCatalog.StructureVersion);
	Base->SetStringField(TEXT("Title"), FileCatalog.Title);
	Base->SetStringField(TEXT("Version"), FileCatalog.Version);
	Base->SetArrayField(TEXT("VisibleTags"), ShowRoomJson::StringValues(FileCatalog.VisibleTags));
	// The logo is built as a new object, so just these four fields go into the file.
	const TSharedPtr<FJsonObject> Logo = MakeShared<FJsonObject>();
	Logo->SetStringField(TEXT("GUID"), FileCatalog.LogoResource.GUID);
	Logo->SetStringField(TEXT("Link"), FileCatalog.LogoResource.Link);
	Logo->SetStringField(TEXT("Type"), FileCatalog.LogoResource.Type);
	Logo->SetStringField(TEXT("Version"), FileCatalog.LogoResource.Version);
	Base->SetObjectField(TEXT("Logo Resources"), Logo);

	// ActiveCatalog needs no update here, because a successful write has already re-read it.
	if (!WriteNewDataOnCatalogPath(ShowRoomFiles::WritePretty(Base), ActiveCatalogPath, OutReason)) return false;
	DeletePackageFromShowRoom(PackageID);
	return true;
}

FString QuarelMobShowRoomCatalog::ReadRewriteBase(TSharedPtr<FJsonObject>& OutBase, FShowRoomCatalog& OutFileCatalog)
{
	if (ActiveCatalogPath.IsEmpty()) return TEXT("no catalog file is open");
	// SetActiveCatalogPath accepts any string, so the path is tested before the file is read.
	if (!IsInsideDataDirectory(ActiveCatalogPath)) return ActiveCatalogPath + TEXT(" is outside the showroom folder");
	// The last parsed object may be another catalog's: start from the active file itself.
	OutBase = ShowRoomFiles::ParseObject(GetData(ActiveCatalogPath));
	if (!OutBase) return ActiveCatalogPath + TEXT(" cannot be read as a catalog");
	OutFileCatalog = CatalogOf(*OutBase);
	// Equals is case-sensitive by default, unlike == on FString, so a GUID that differs only in
	// letter case counts as another catalog.
	if (!OutFileCatalog.GUID.Equals(ActiveCatalog.GUID))
	{
		return ActiveCatalogPath + TEXT(" now holds catalog \"") + OutFileCatalog.GUID + TEXT("\", not \"") + ActiveCatalog.GUID + TEXT("\"");
	}
	return FString();
}

bool QuarelMobShowRoomCatalog::WriteNewDataOnCatalogPath(FString Data, FString Path, FString* OutReason)
{
	FString Problem;
	// Tested here as well, since this method is public and may get a path that ReadRewriteBase has
	// not seen.
	if (!IsInsideDataDirectory(Path))
		Problem = Path + TEXT(" is outside the showroom folder");
	else if (ShowRoomFiles::ReplaceText(
				 Path, Data, [this](const FString& From, const FString& To) { return MoveOver(From, To); }, Problem))
	{
		// The new state comes from the file rather than from Data, and ReadJSon replaces
		// JsonObject along with it.
		ActiveCatalog = ReadJSon(GetData(Path));
		return true;
	}
	if (OutReason) *OutReason = Problem;
	return false;
}

void QuarelMobShowRoomCatalog::DeletePackageFromShowRoom(FString /*PackageID*/)
{
}

bool QuarelMobShowRoomCatalog::MoveOver(const FString& From, const FString& To)
{
	// ReplaceText reaches this through the lambda in WriteNewDataOnCatalogPath, so a subclass can
	// substitute its own move.
	return ShowRoomFiles::RenameOver(From, To);
}

bool QuarelMobShowRoomCatalog::GetDataDirectory(FString& OutDirectory) const
{
	if (!GameState) return false;
	OutDirectory = GameState->GetDataDirectory();
	return true;
}

bool QuarelMobShowRoomCatalog::IsInsideDataDirectory(const FString& Path) const
{
	FString DataDirectory;
	if (!GetDataDirectory(DataDirectory)) return false;
	// The slash keeps sibling folders out: with the data directory /d/show, the path
	// /d/show2/a.json does not start with /d/show/.
	const FString Prefix = DataDirectory + TEXT("/");
	// The remainder needs its own check, because /d/show/../x would pass the prefix test alone.
	return Path.StartsWith(Prefix, ESearchCase::CaseSensitive) && ShowRoomFiles::IsContainedPath(Path.Mid(Prefix.Len()));
}
