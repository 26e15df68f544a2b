#pragma once

// One asset of the content manifest: where it lives, what kind it is, and
// the properties the manifest gives it. Readers of the properties include
// <nlohmann/json.hpp>.

#include "CoreMinimal.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

struct FContentAsset
{
	// "/Game/Material/Default.Default"
	FString ObjectPath;
	// "/Game/Material/Default"
	FString PackageName;
	// "Default"
	FString AssetName;
	// The engine class of the asset without its prefix: "Material", "Texture2D", "WidgetBlueprint", ...
	FString Kind;
	// For blueprints: the native class (or blueprint asset) it derives from; empty otherwise.
	FString ParentClass;

	const nlohmann::json& GetProperties() const;
	// A string property, or Default when it is missing or not a string.
	FString GetString(const char* Key, const FString& Default = FString()) const;

	std::shared_ptr<const nlohmann::json> Properties;
};
