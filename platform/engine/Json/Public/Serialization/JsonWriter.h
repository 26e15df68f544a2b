#pragma once

// A writer that appends the text of a JSON object to a string, in the layout
// of its print policy.

#include "CoreMinimal.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"

class FJsonObject;

namespace JsonTextWriter
{
// The object as UTF-8 text; Pretty lays it out with tabs from IndentLevel.
std::string Write(const FJsonObject& Object, bool bPretty, int32 IndentLevel);
}

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
public:
	TJsonWriter(FString* InStream, int32 InIndentLevel) : Stream(InStream), IndentLevel(InIndentLevel) {}
	virtual ~TJsonWriter() = default;

	// False once closed or without a stream.
	bool WriteObject(const FJsonObject& Object)
	{
		if (bClosed || !Stream) return false;
		const std::string Text = JsonTextWriter::Write(Object, PrintPolicy::bPretty, IndentLevel);
		*Stream += FString(FUTF8ToTCHAR(Text.data(), static_cast<int32>(Text.size())).Get());
		return true;
	}
	bool Close()
	{
		bClosed = true;
		return Stream != nullptr;
	}

private:
	FString* Stream;
	int32 IndentLevel;
	bool bClosed = false;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
using TJsonStringWriter = TJsonWriter<CharType, PrintPolicy>;

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndentLevel = 0)
	{
		return MakeShared<TJsonWriter<CharType, PrintPolicy>>(Stream, InitialIndentLevel);
	}
};
