#pragma once

// Text to object and back. Deserialize never throws: text that is not one
// JSON object (malformed, truncated, another kind at the top, nested deeper
// than MaxDepth) is unreadable and leaves OutObject null.

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"

class FJsonSerializer
{
public:
	static constexpr int32 MaxDepth = 512;

	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject);

	template <class CharType, class PrintPolicy>
	static bool Serialize(
		const TSharedRef<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		const bool bWritten = Writer->WriteObject(*Object);
		return (bCloseWriter ? Writer->Close() : true) && bWritten;
	}
};
