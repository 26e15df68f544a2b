#pragma once

// Reading helpers over the JSON value rules both showroom readers share.

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

namespace ShowRoomJson
{
// Each element of the array at FieldName by the string rule; empty when absent or not an array.
TArray<FString> StringList(const FJsonObject& Object, const FString& FieldName);
// A list of string values, as written back into a file.
TArray<TSharedPtr<FJsonValue>> StringValues(const TArray<FString>& Texts);
}
