#pragma once

// A JSON object. Values keeps the members in file order; keys match without
// regard to case, so a later key that differs only in case replaces the
// earlier member at its place and brings its own spelling.

#include "CoreMinimal.h"
#include "Dom/JsonValue.h"

class FJsonObject
{
public:
	TMap<FString, TSharedPtr<FJsonValue>> Values;

	// The member, or null when it is missing.
	TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;

	// Missing, null, array or object: empty; numbers and booleans as text.
	FString GetStringField(const FString& FieldName) const;
	// Missing or not convertible: 0.
	double GetNumberField(const FString& FieldName) const;
	// Missing or not an array: an empty list.
	const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
	// Missing or not an object: an empty object.
	const TSharedPtr<FJsonObject>& GetObjectField(const FString& FieldName) const;

	// An existing key keeps its place and takes the new spelling; a new one goes last.
	void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value) { Values.Add(FieldName, Value); }
	void SetStringField(const FString& FieldName, const FString& Value);
	void SetNumberField(const FString& FieldName, double Value);
	void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Value);
	void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Value);
};
