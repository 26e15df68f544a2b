#pragma once

// The content manifest: every "/Game/..." asset the program can load, with
// its kind and properties (platform/engine/Content/manifest.json, compiled
// into the program). StaticLoadObject finds an asset here and has it made
// by the factory registered for its kind; blueprint assets (those naming a
// parent class) become generated classes without a factory.
//
// The Engine module registers its factories at start-up:
//   FContentManifest::Get().RegisterFactory(TEXT("Material"),
//       [](const FContentAsset& Asset, UObject* Package, FName Name) -> UObject* {
//           UMaterial* Material = NewObject<UMaterial>(Package, Name, RF_Public);
//           ... read Asset.GetProperties() ...
//           return Material;
//       });

#include "Content/ContentAsset.h"
#include "Templates/Function.h"

#include <string>

class UObject;

class FContentManifest
{
public:
	using FAssetFactory = TFunction<UObject*(const FContentAsset& Asset, UObject* Package, FName Name)>;

	// The manifest built into the program, parsed on first use.
	static FContentManifest& Get();
	// An empty manifest of its own (for checking a manifest file).
	FContentManifest() = default;

	// Replaces the assets with those of a manifest text. On malformed input
	// (bad JSON, an asset without "class", a path that is no "/Game/Package.Asset")
	// nothing is replaced, false is returned and OutError says why.
	bool LoadFromString(const std::string& Json, FString* OutError = nullptr);
	bool LoadFromFile(const FString& Path, FString* OutError = nullptr);
	// Back to the manifest built into the program (after a test replaced it).
	bool LoadBuiltIn(FString* OutError = nullptr) { return LoadFromString(BuiltInJson(), OutError); }

	// The asset of an object path in any accepted form (see StaticLoadObject), or null.
	const FContentAsset* FindAsset(const FString& Path) const;
	TArray<FString> GetAssetPaths() const;
	// The manifest's "project" section (default map, game mode); an empty object when absent.
	const nlohmann::json& GetProjectSettings() const;

	void RegisterFactory(const FString& Kind, FAssetFactory Factory);
	const FAssetFactory* FindFactory(const FString& Kind) const;

	// "Kind'/Game/A/B.B'", "/Game/A/B" or "/Game/A/B.B" -> "/Game/A/B.B"; empty for anything else.
	static FString CanonicalObjectPath(const FString& Path);

private:
	static const char* BuiltInJson();

	TMap<FString, FContentAsset> Assets;
	std::shared_ptr<const nlohmann::json> Project;
	TMap<FString, FAssetFactory> Factories;
};
