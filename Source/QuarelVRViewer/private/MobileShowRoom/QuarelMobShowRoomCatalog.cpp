#include "MobileShowRoom/QuarelMobShowRoomCatalog.h"

#include "MobileShowRoom/ShowRoomFiles.h"
#include "MobileShowRoom/ShowRoomJson.h"
#include "QuarelViewerGameState.h"

namespace
{
// A folder entry that is an array stands for its first element.
TSharedPtr<FJsonObject> FolderEntryObject(const TSharedPtr<FJsonValue>& Entry)
{
	if (!Entry) return FJsonValueNull().AsObject();
	if (Entry->Type == EJson::Array)
	{
		const TArray<TSharedPtr<FJsonValue>>& Elements = Entry->AsArray();
		return Elements.Num() > 0 && Elements[0] ? Elements[0]->AsObject() : FJsonValueNull().AsObject();
	}
	return Entry->AsObject();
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
		if (!Folder.Key.Contains(TEXT("Catalog"), ESearchCase::IgnoreCase) || Folder.Value.Num() == 0) continue;
		if (!ShowRoomFiles::IsContainedPath(Folder.Key)) continue;
		for (const FString& Sub : Folder.Value)
		{
			if (!ShowRoomFiles::IsContainedPath(Sub)) continue;
			FShowRoomCatalog Catalog = ReadJSon(GetData(DataDirectory + TEXT("/") + Folder.Key + TEXT("/") + Sub + TEXT("/") + Sub + TEXT(".json")));
			// Its GUID names the file the browser rewrites.
			if (!ShowRoomFiles::IsContainedPath(Catalog.GUID)) continue;
			Catalogs.Add(std::move(Catalog));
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
			SubFolders.Add(Folder->GetObjectField(TEXT("Folders"))->GetStringField(TEXT("Path")));
		}
		// Keys ignore case: a later entry replaces an earlier one at its place.
		Folders.Add(Folder->GetStringField(TEXT("Path")), std::move(SubFolders));
	}
	return Folders;
}

FShowRoomCatalog QuarelMobShowRoomCatalog::ReadJSon(FString Text)
{
	FShowRoomCatalog Catalog;
	const TSharedPtr<FJsonObject> Root = ShowRoomFiles::ParseObject(Text);
	if (!Root) return Catalog;
	JsonObject = Root;
	Catalog.GUID = Root->GetStringField(TEXT("GUID"));
	Catalog.Packages = ShowRoomJson::StringList(*Root, TEXT("Packages"));
	Catalog.StructureVersion = Root->GetStringField(TEXT("StructureVersion"));
	Catalog.Title = Root->GetStringField(TEXT("Title"));
	Catalog.Version = Root->GetStringField(TEXT("Version"));
	Catalog.VisibleTags = ShowRoomJson::StringList(*Root, TEXT("VisibleTags"));
	const TSharedPtr<FJsonObject>& Logo = Root->GetObjectField(TEXT("Logo Resources"));
	Catalog.LogoResource.GUID = Logo->GetStringField(TEXT("GUID"));
	Catalog.LogoResource.Link = Logo->GetStringField(TEXT("Link"));
	Catalog.LogoResource.Type = Logo->GetStringField(TEXT("Type"));
	Catalog.LogoResource.Version = Logo->GetStringField(TEXT("Version"));
	return Catalog;
}

void QuarelMobShowRoomCatalog::DeletePackageIDFromCatalog(FString PackageID)
{
	TArray<FString> Remaining = ActiveCatalog.Packages;
	Remaining.Remove(PackageID); // FString == ignores case

	// The last parsed object may be another catalog's: start from the active file itself.
	const TSharedPtr<FJsonObject> Base =
		IsInsideDataDirectory(ActiveCatalogPath) ? ShowRoomFiles::ParseObject(GetData(ActiveCatalogPath)) : TSharedPtr<FJsonObject>();
	if (!Base || !Base->GetStringField(TEXT("GUID")).Equals(ActiveCatalog.GUID)) return;
	JsonObject = Base;

	Base->SetArrayField(TEXT("Packages"), ShowRoomJson::StringValues(Remaining));
	Base->SetStringField(TEXT("GUID"), ActiveCatalog.GUID);
	Base->SetStringField(TEXT("StructureVersion"), ActiveCatalog.StructureVersion);
	Base->SetStringField(TEXT("Title"), ActiveCatalog.Title);
	Base->SetStringField(TEXT("Version"), ActiveCatalog.Version);
	Base->SetArrayField(TEXT("VisibleTags"), ShowRoomJson::StringValues(ActiveCatalog.VisibleTags));
	const TSharedPtr<FJsonObject> Logo = MakeShared<FJsonObject>();
	Logo->SetStringField(TEXT("GUID"), ActiveCatalog.LogoResource.GUID);
	Logo->SetStringField(TEXT("Link"), ActiveCatalog.LogoResource.Link);
	Logo->SetStringField(TEXT("Type"), ActiveCatalog.LogoResource.Type);
	Logo->SetStringField(TEXT("Version"), ActiveCatalog.LogoResource.Version);
	Base->SetObjectField(TEXT("Logo Resources"), Logo);

	WriteNewDataOnCatalogPath(ShowRoomFiles::WritePretty(Base), ActiveCatalogPath);
	DeletePackageFromShowRoom(PackageID);
}

void QuarelMobShowRoomCatalog::WriteNewDataOnCatalogPath(FString Data, FString Path)
{
	if (!IsInsideDataDirectory(Path)) return;
	const bool bReplaced =
		ShowRoomFiles::ReplaceText(Path, Data, [this](const FString& From, const FString& To) { return MoveOver(From, To); });
	if (!bReplaced) return;
	ActiveCatalog = ReadJSon(GetData(Path));
}

void QuarelMobShowRoomCatalog::DeletePackageFromShowRoom(FString /*PackageID*/)
{
}

bool QuarelMobShowRoomCatalog::MoveOver(const FString& From, const FString& To)
{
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
	const FString Prefix = DataDirectory + TEXT("/");
	return Path.StartsWith(Prefix, ESearchCase::CaseSensitive) && ShowRoomFiles::IsContainedPath(Path.Mid(Prefix.Len()));
}
