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

	// Appends every listed catalog to Catalogs and the file it was read from
	// to CatalogPaths (without clearing them) and returns a copy. A folder,
	// sub-folder or catalog GUID that would leave the data directory names
	// no catalog. A temporary file that a cut-short rewrite left beside a
	// listed catalog file is removed.
	TArray<FShowRoomCatalog> GetCatalogs();
	FString GetData(FString Path);
	TMap<FString, TArray<FString>> GetAvailableCatalogsPath(FString Text);
	FShowRoomCatalog ReadJSon(FString Text);
	void SetActiveCatalog(FShowRoomCatalog Catalog) { ActiveCatalog = std::move(Catalog); }
	void SetActiveCatalogPath(FString Path) { ActiveCatalogPath = std::move(Path); }
	FShowRoomCatalog UpdateCatalog() const { return ActiveCatalog; }
	// Rewrites the active catalog's file without PackageID. The file is the
	// one the active catalog was read from (its path, whatever other folder
	// holds a catalog of the same GUID), and the rewrite starts from what
	// that file holds now, its package list included; it happens only while
	// the file still holds the active catalog (same "GUID"). False, with
	// OutReason saying why, when nothing was written.
	bool DeletePackageIDFromCatalog(FString PackageID, FString* OutReason = nullptr);
	// Replaces the file at Path (inside the data directory) with Data and
	// re-reads it into ActiveCatalog; a failed write changes nothing and
	// gives false with OutReason.
	bool WriteNewDataOnCatalogPath(FString Data, FString Path, FString* OutReason = nullptr);
	// Package folders may be listed by other catalogs: nothing is removed on disk.
	void DeletePackageFromShowRoom(FString PackageID);

	TArray<FShowRoomCatalog> Catalogs;
	// The file each element of Catalogs was read from.
	TArray<FString> CatalogPaths;
	AQuarelViewerGameState* GameState = nullptr;
	TSharedPtr<FJsonObject> JsonObject;
	FShowRoomCatalog ActiveCatalog;
	FString ActiveCatalogPath;

protected:
	// Moves the written temporary file over the catalog file.
	virtual bool MoveOver(const FString& From, const FString& To);

private:
	// Why the active catalog's file cannot be rewritten now; empty when it can.
	FString ReadRewriteBase(TSharedPtr<FJsonObject>& OutBase, FShowRoomCatalog& OutFileCatalog);
	bool GetDataDirectory(FString& OutDirectory) const;
	// Path is the data directory, "/", and a contained relative remainder.
	bool IsInsideDataDirectory(const FString& Path) const;
};
