#pragma once

// A reader over JSON text; FJsonSerializer::Deserialize consumes it.

#include "CoreMinimal.h"

template <class CharType = TCHAR>
class TJsonReader
{
public:
	explicit TJsonReader(FString InText) : Text(std::move(InText)) {}
	virtual ~TJsonReader() = default;

	const FString& GetText() const { return Text; }
	// Why the last read failed; empty after a successful one.
	const FString& GetErrorMessage() const { return ErrorMessage; }
	void SetErrorMessage(FString Message) { ErrorMessage = std::move(Message); }

private:
	FString Text;
	FString ErrorMessage;
};

template <class CharType = TCHAR>
class TJsonStringReader : public TJsonReader<CharType>
{
public:
	using TJsonReader<CharType>::TJsonReader;
};

using FJsonStringReader = TJsonStringReader<TCHAR>;

template <class CharType = TCHAR>
class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString) { return MakeShared<TJsonReader<CharType>>(JsonString); }
};
