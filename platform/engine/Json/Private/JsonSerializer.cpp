/*
 * Passes the reader's text as UTF-8 to JsonSaxBuilder and hands the error message, empty on
 * success, back to the reader.
 */
#include "Serialization/JsonSerializer.h"

#include "JsonSaxBuilder.h"

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	const FTCHARToUTF8 Utf8(*Reader->GetText(), Reader->GetText().Len());
	FString Error;
	OutObject = JsonSaxBuilder::Parse(std::string(Utf8.Get(), Utf8.Length()), MaxDepth, Error);
	Reader->SetErrorMessage(Error);
	return OutObject.IsValid();
}
