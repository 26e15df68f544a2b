#pragma once

// The showroom's catalog store: reads the catalog folder list and every
// catalog file it names, holds the active catalog, and removes package ids
// from the active catalog by rewriting its file.

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

class AQuarelViewerGameState;

struct FCatalogResource
{
	FString GUID;
	FString Link;
	FString Type;
	FString Version;
};

struct FShowRoomCatalog
{
	FString GUID;
	TArray<FString> Packages;
	FCatalogResource LogoResource;
	FString StructureVersion;
	FString Title;
	FString Version;
	TArray<FString> VisibleTags;
};

class QuarelMobShowRoomCatalog
{
public:
	QuarelMobShowRoomCatalog() = default;
	virtual ~QuarelMobShowRoomCatalog() = default;

	// Appends every listed catalog to Catalogs (without clearing it) and
	// returns a copy. A folder, sub-folder or catalog GUID that would leave
	// the data directory names no catalog.
	TArray<FShowRoomCatalog> GetCatalogs();
	FString GetData(FString Path);
	TMap<FString, TArray<FString>> GetAvailableCatalogsPath(FString Text);
	FShowRoomCatalog ReadJSon(FString Text);
	void SetActiveCatalog(FShowRoomCatalog Catalog) { ActiveCatalog = std::move(Catalog); }
	void SetActiveCatalogPath(FString Path) { ActiveCatalogPath = std::move(Path); }
	FShowRoomCatalog UpdateCatalog() const { return ActiveCatalog; }
	// Rewrites the active catalog's file without PackageID. The rewrite starts
	// from that file's own content and happens only when the file still holds
	// the active catalog (same "GUID").
	void DeletePackageIDFromCatalog(FString PackageID);
	// Replaces the file at Path (inside the data directory) with Data and
	// re-reads it into ActiveCatalog; a failed write changes nothing.
	void WriteNewDataOnCatalogPath(FString Data, FString Path);
	// Package folders may be listed by other catalogs: nothing is removed on disk.
	void DeletePackageFromShowRoom(FString PackageID);

	TArray<FShowRoomCatalog> Catalogs;
	AQuarelViewerGameState* GameState = nullptr;
	TSharedPtr<FJsonObject> JsonObject;
	FShowRoomCatalog ActiveCatalog;
	FString ActiveCatalogPath;

protected:
	// Moves the written temporary file over the catalog file.
	virtual bool MoveOver(const FString& From, const FString& To);

private:
	bool GetDataDirectory(FString& OutDirectory) const;
	// Path is the data directory, "/", and a contained relative remainder.
	bool IsInsideDataDirectory(const FString& Path) const;
};
