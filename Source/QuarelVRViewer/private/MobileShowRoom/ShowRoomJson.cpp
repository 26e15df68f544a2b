/*
 * Converts between JSON string arrays and plain string lists, keeping order and count.
 */
#include "MobileShowRoom/ShowRoomJson.h"

namespace ShowRoomJson
{
TArray<FString> StringList(const FJsonObject& Object, const FString& FieldName)
{
	TArray<FString> Texts;
	// A null element becomes an empty string, so later entries keep their index.
	for (const TSharedPtr<FJsonValue>& Element : Object.GetArrayField(FieldName)) Texts.Add(Element ? Element->AsString() : FString());
	return Texts;
}

TArray<TSharedPtr<FJsonValue>> StringValues(const TArray<FString>& Texts)
{
	TArray<TSharedPtr<FJsonValue>> Values;
	for (const FString& Text : Texts) Values.Add(MakeShared<FJsonValueString>(Text));
	return Values;
}
}
