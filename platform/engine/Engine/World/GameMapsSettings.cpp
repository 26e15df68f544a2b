/*
 * Answers which map a game starts with and which game mode a map runs, asking the values set at
 * run time before the manifest's project section. The setters write to one process-wide record
 * that the getters read on each call, so a change shows with the next lookup. Maps are matched by
 * base name alone, so the folder part of a path plays no role.
 */
#include "World/GameMapsSettings.h"

#include "Content/ContentManifest.h"

#include <nlohmann/json.hpp>

DEFINE_UCLASS(UGameMapsSettings)

namespace
{
struct FOverrides
{
	FString DefaultMap;
	UClass* GlobalGameMode = nullptr;
	// Map base name -> game mode.
	TMap<FString, UClass*> GameModes;

	static FOverrides& Get()
	{
		static FOverrides Overrides;
		return Overrides;
	}
};

FString MapKey(const FString& MapPath)
{
	return FPaths::GetBaseFilename(MapPath);
}

FString ProjectString(const char* Key)
{
	const nlohmann::json& Project = FContentManifest::Get().GetProjectSettings();
	const auto It = Project.find(Key);
	// A missing key and a value that is not a string both give an empty string, which the getters
	// treat as not set.
	return It != Project.end() && It->is_string() ? FString(It->get<std::string>().c_str()) : FString();
}

UClass* ResolveClass(const FString& Path)
{
	if (Path.IsEmpty()) return nullptr;
	if (UClass* Loaded = StaticLoadClass(nullptr, nullptr, *Path)) return Loaded;
	return UClass::FindClass(FName(Path));
}
}

FString UGameMapsSettings::GetGameDefaultMap()
{
	const FOverrides& Overrides = FOverrides::Get();
	return Overrides.DefaultMap.IsEmpty() ? ProjectString("defaultMap") : Overrides.DefaultMap;
}

UClass* UGameMapsSettings::GetGameModeForMapName(const FString& MapPath)
{
	const FString Key = MapKey(MapPath);
	// An entry counts even when its class is null: the search then ends here with null and does
	// not reach the manifest or the global default.
	if (UClass* const* Override = FOverrides::Get().GameModes.Find(Key)) return *Override;
	const nlohmann::json& Project = FContentManifest::Get().GetProjectSettings();
	const auto Modes = Project.find("gameModes");
	if (Modes != Project.end() && Modes->is_object())
	{
		for (auto It = Modes->begin(); It != Modes->end(); ++It)
		{
			if (It.value().is_string() && MapKey(FString(It.key().c_str())) == Key)
			{
				// A class that cannot be resolved does not end the search; later keys and then the
				// global default still get their turn.
				if (UClass* Class = ResolveClass(FString(It.value().get<std::string>().c_str()))) return Class;
			}
		}
	}
	return GetGlobalDefaultGameMode();
}

void UGameMapsSettings::SetGameModeForMap(const FString& MapPath, UClass* GameModeClass)
{
	FOverrides::Get().GameModes.Add(MapKey(MapPath), GameModeClass);
}

UClass* UGameMapsSettings::GetGlobalDefaultGameMode()
{
	const FOverrides& Overrides = FOverrides::Get();
	return Overrides.GlobalGameMode ? Overrides.GlobalGameMode : ResolveClass(ProjectString("gameMode"));
}

void UGameMapsSettings::SetGlobalDefaultGameMode(UClass* GameModeClass)
{
	FOverrides::Get().GlobalGameMode = GameModeClass;
}

void UGameMapsSettings::ResetOverrides()
{
	FOverrides::Get() = FOverrides();
}
