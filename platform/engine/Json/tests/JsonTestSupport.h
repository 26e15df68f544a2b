/*
 * Short helpers that take the tests from text to object and back, through the same reader and
 * writer factories callers use.
 */
#pragma once

#include "Serialization/JsonSerializer.h"

inline TSharedPtr<FJsonObject> ParseJson(const FString& Text)
{
	/* Stays null when the text cannot be read. */
	TSharedPtr<FJsonObject> Object;
	FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
	return Object;
}

template <class Policy>
FString WriteJson(const TSharedPtr<FJsonObject>& Object)
{
	FString Text;
	FJsonSerializer::Serialize(Object.ToSharedRef(), TJsonWriterFactory<TCHAR, Policy>::Create(&Text, 0));
	return Text;
}
