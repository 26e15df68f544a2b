#pragma once

// Builds FJsonObject trees from nlohmann-json's SAX events, so the members
// keep their file order (nlohmann's own object type sorts them).

#include "Dom/JsonObject.h"

#include <string>

namespace JsonSaxBuilder
{
// The root object of UTF-8 Text, or null with OutError set when the text is
// not exactly one JSON object or nests deeper than MaxDepth.
TSharedPtr<FJsonObject> Parse(const std::string& Text, int32 MaxDepth, FString& OutError);
}
