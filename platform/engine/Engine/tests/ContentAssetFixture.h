#pragma once

// Builds content manifest entries in tests and runs the factory of their
// kind, without touching the program's manifest.

#include "Content/ContentManifest.h"
#include "UObject/UObjectGlobals.h"

#include <nlohmann/json.hpp>

#include <memory>

// Makes the asset "/Game/Tests/<Name>.<Name>" of Kind with the JSON properties
// through the registered factory; null when there is no factory or it fails.
inline UObject* MakeAssetFromManifestEntry(const TCHAR* Kind, const TCHAR* Name, const char* PropertiesJson)
{
	const FContentManifest::FAssetFactory* Factory = FContentManifest::Get().FindFactory(Kind);
	if (!Factory || !*Factory) return nullptr;
	FContentAsset Asset;
	Asset.PackageName = FString(TEXT("/Game/Tests/")) + Name;
	Asset.AssetName = Name;
	Asset.ObjectPath = Asset.PackageName + TEXT(".") + Name;
	Asset.Kind = Kind;
	Asset.Properties = std::make_shared<const nlohmann::json>(nlohmann::json::parse(PropertiesJson));
	return (*Factory)(Asset, CreatePackage(nullptr, *Asset.PackageName), FName(Name));
}
