/*
 * Reads an asset's JSON properties, falling back to a shared empty object without any, and to the
 * caller's default when a key is absent or not a string.
 */
#include "Content/ContentAsset.h"

#include <nlohmann/json.hpp>

const nlohmann::json& FContentAsset::GetProperties() const
{
	static const nlohmann::json Empty = nlohmann::json::object();
	return Properties ? *Properties : Empty;
}

FString FContentAsset::GetString(const char* Key, const FString& Default) const
{
	const nlohmann::json& All = GetProperties();
	const auto Found = All.find(Key);
	if (Found == All.end() || !Found->is_string()) return Default;
	return FString(UTF8_TO_TCHAR(Found->get_ref<const std::string&>().c_str()));
}
