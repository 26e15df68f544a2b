#pragma once

// Typed reads of a content manifest asset's properties for the asset
// factories. A missing key, or a value of another type, gives the default:
// a manifest mistake makes a plain asset, never a failed load.

#include "Containers/UnrealString.h"
#include "Math/Color.h"

#include <nlohmann/json.hpp>

namespace StandIn
{
inline float GetAssetFloat(const nlohmann::json& Properties, const char* Key, float Default)
{
	const auto It = Properties.find(Key);
	return It != Properties.end() && It->is_number() ? It->get<float>() : Default;
}

inline int32 GetAssetInt(const nlohmann::json& Properties, const char* Key, int32 Default)
{
	const auto It = Properties.find(Key);
	return It != Properties.end() && It->is_number_integer() ? It->get<int32>() : Default;
}

inline bool GetAssetBool(const nlohmann::json& Properties, const char* Key, bool Default)
{
	const auto It = Properties.find(Key);
	return It != Properties.end() && It->is_boolean() ? It->get<bool>() : Default;
}

inline FString GetAssetString(const nlohmann::json& Properties, const char* Key, const FString& Default = FString())
{
	const auto It = Properties.find(Key);
	return It != Properties.end() && It->is_string() ? FString(It->get<std::string>().c_str()) : Default;
}

// The object under Key, or null.
inline const nlohmann::json* GetAssetObject(const nlohmann::json& Properties, const char* Key)
{
	const auto It = Properties.find(Key);
	return It != Properties.end() && It->is_object() ? &*It : nullptr;
}

// A colour written as [r, g, b] or [r, g, b, a] (alpha 1 when left out), or Default.
inline FLinearColor GetAssetColor(const nlohmann::json& Value, const FLinearColor& Default)
{
	if (!Value.is_array() || (Value.size() != 3 && Value.size() != 4)) return Default;
	float Channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	for (size_t I = 0; I < Value.size(); ++I)
	{
		if (!Value[I].is_number()) return Default;
		Channels[I] = Value[I].get<float>();
	}
	return FLinearColor(Channels[0], Channels[1], Channels[2], Channels[3]);
}
}
