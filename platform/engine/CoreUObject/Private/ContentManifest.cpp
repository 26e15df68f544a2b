/*
 * Parses the asset manifest, from compiled-in text or a file, into a table of assets keyed by
 * canonical object path, plus the project settings. LoadFromString builds the new table on the
 * side and installs it only after each check has passed, so a failed load leaves the former
 * content in place. Lookups bring their argument into canonical form, so short and quoted paths
 * reach the same entry. Factories are kept apart from the assets and survive a reload.
 */
#include "Content/ContentManifest.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

// The manifest text compiled into the program (generated from Content/manifest.json).
extern const char* const GContentManifestJson;

namespace
{
FString FromUtf8(const std::string& Text)
{
	return FString(UTF8_TO_TCHAR(Text.c_str()));
}
}

FContentManifest& FContentManifest::Get()
{
	// The lambda runs once, on the first call; after a failed load the error is printed and the
	// manifest is handed out all the same.
	static FContentManifest* const Manifest = [] {
		auto* Loaded = new FContentManifest();
		FString Error;
		if (!Loaded->LoadBuiltIn(&Error))
		{
			std::fprintf(stderr, "content manifest: %ls\n", *Error);
		}
		return Loaded;
	}();
	return *Manifest;
}

const char* FContentManifest::BuiltInJson()
{
	return GContentManifestJson;
}

// Yields the form /Package/Path.Asset, or an empty string when the text cannot be one.
// /Game/Maps/Arena has no dot in its last part and becomes /Game/Maps/Arena.Arena;
// Texture'/Game/T.T' is first cut to the text between its quotes.
FString FContentManifest::CanonicalObjectPath(const FString& Path)
{
	FString Result = Path.TrimStartAndEnd();
	int32 FirstQuote;
	if (Result.FindChar(TEXT('\''), FirstQuote))
	{
		int32 LastQuote;
		Result.FindLastChar(TEXT('\''), LastQuote);
		// With a single quote both searches find the same position, so an unclosed path is
		// refused.
		if (LastQuote <= FirstQuote) return FString();
		Result = Result.Mid(FirstQuote + 1, LastQuote - FirstQuote - 1);
	}
	if (!Result.StartsWith(TEXT("/"), ESearchCase::CaseSensitive)) return FString();
	int32 LastSlash;
	Result.FindLastChar(TEXT('/'), LastSlash);
	const FString Leaf = Result.Mid(LastSlash + 1);
	if (Leaf.IsEmpty()) return FString();
	int32 Dot;
	if (!Leaf.FindChar(TEXT('.'), Dot)) return Result + TEXT(".") + Leaf;
	// A dot at either end of the last part would leave a name empty.
	if (Dot == 0 || Dot == Leaf.Len() - 1) return FString();
	return Result;
}

bool FContentManifest::LoadFromString(const std::string& Json, FString* OutError)
{
	auto Fail = [OutError](const FString& Message) {
		if (OutError) *OutError = Message;
		return false;
	};
	// With exceptions turned off, malformed text comes back as a discarded value, which the next
	// line turns into an error.
	nlohmann::json Root = nlohmann::json::parse(Json, nullptr, false);
	if (Root.is_discarded() || !Root.is_object()) return Fail(TEXT("the manifest is not a JSON object"));

	TMap<FString, FContentAsset> NewAssets;
	const auto AssetsIt = Root.find("assets");
	if (AssetsIt != Root.end())
	{
		if (!AssetsIt->is_object()) return Fail(TEXT("\"assets\" is not an object"));
		for (auto It = AssetsIt->begin(); It != AssetsIt->end(); ++It)
		{
			const FString Key = FromUtf8(It.key());
			const FString ObjectPath = CanonicalObjectPath(Key);
			// Keys must already be canonical, because FindAsset searches for the canonical form
			// and would never reach another spelling.
			if (ObjectPath.IsEmpty() || !ObjectPath.Equals(Key)) return Fail(TEXT("asset path is not \"/Package/Path.Asset\": ") + Key);
			const nlohmann::json& Entry = It.value();
			const auto Kind = Entry.is_object() ? Entry.find("class") : Entry.end();
			if (!Entry.is_object() || Kind == Entry.end() || !Kind->is_string()) return Fail(TEXT("asset without a \"class\": ") + Key);
			const auto Parent = Entry.find("parentClass");
			if (Parent != Entry.end() && !Parent->is_string()) return Fail(TEXT("\"parentClass\" is not a string: ") + Key);

			FContentAsset Asset;
			Asset.ObjectPath = ObjectPath;
			int32 Dot;
			ObjectPath.FindLastChar(TEXT('.'), Dot);
			Asset.PackageName = ObjectPath.Left(Dot);
			Asset.AssetName = ObjectPath.Mid(Dot + 1);
			Asset.Kind = FromUtf8(Kind->get<std::string>());
			if (Parent != Entry.end()) Asset.ParentClass = FromUtf8(Parent->get<std::string>());
			// The whole entry is kept, so keys beyond "class" and "parentClass" remain readable
			// through GetProperties.
			Asset.Properties = std::make_shared<const nlohmann::json>(Entry);
			if (NewAssets.Contains(ObjectPath)) return Fail(TEXT("asset listed twice: ") + Key);
			NewAssets.Add(ObjectPath, std::move(Asset));
		}
	}
	const auto ProjectIt = Root.find("project");
	if (ProjectIt != Root.end() && !ProjectIt->is_object()) return Fail(TEXT("\"project\" is not an object"));

	// This ends the life of the former entries, so pointers from FindAsset must not be kept across
	// a load.
	Assets = std::move(NewAssets);
	Project = std::make_shared<const nlohmann::json>(ProjectIt != Root.end() ? *ProjectIt : nlohmann::json::object());
	return true;
}

bool FContentManifest::LoadFromFile(const FString& Path, FString* OutError)
{
	std::ifstream File(TCHAR_TO_UTF8(*Path), std::ios::binary);
	if (!File)
	{
		if (OutError) *OutError = TEXT("cannot open ") + Path;
		return false;
	}
	std::ostringstream Text;
	Text << File.rdbuf();
	return LoadFromString(Text.str(), OutError);
}

const FContentAsset* FContentManifest::FindAsset(const FString& Path) const
{
	const FString ObjectPath = CanonicalObjectPath(Path);
	return ObjectPath.IsEmpty() ? nullptr : Assets.Find(ObjectPath);
}

TArray<FString> FContentManifest::GetAssetPaths() const
{
	TArray<FString> Paths;
	Assets.GetKeys(Paths);
	return Paths;
}

const nlohmann::json& FContentManifest::GetProjectSettings() const
{
	static const nlohmann::json Empty = nlohmann::json::object();
	return Project ? *Project : Empty;
}

void FContentManifest::RegisterFactory(const FString& Kind, FAssetFactory Factory)
{
	Factories.Add(Kind, std::move(Factory));
}

const FContentManifest::FAssetFactory* FContentManifest::FindFactory(const FString& Kind) const
{
	return Factories.Find(Kind);
}
