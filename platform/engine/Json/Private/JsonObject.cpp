/*
 * Gives typed access to a JSON object's named fields. The string and number getters look the field
 * up through TryGetField and leave the conversion to the value's own AsString or AsNumber, with an
 * empty string or 0 for a missing field. The setters wrap their argument in the matching value
 * class and store it through SetField.
 */
#include "Dom/JsonObject.h"

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
	// The result shares ownership of the value. It is null both for an absent name and for a
	// stored null pointer, so callers need one test for the two.
	return Found ? *Found : TSharedPtr<FJsonValue>();
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field ? Field->AsString() : FString();
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field ? Field->AsNumber() : 0.0;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
	return (Found && *Found ? **Found : static_cast<const FJsonValue&>(FJsonValueNull())).AsArray();
}

const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
	return (Found && *Found ? **Found : static_cast<const FJsonValue&>(FJsonValueNull())).AsObject();
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& Value)
{
	SetField(FieldName, MakeShared<FJsonValueString>(Value));
}

void FJsonObject::SetNumberField(const FString& FieldName, double Value)
{
	SetField(FieldName, MakeShared<FJsonValueNumber>(Value));
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Value)
{
	SetField(FieldName, MakeShared<FJsonValueArray>(Value));
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Value)
{
	SetField(FieldName, MakeShared<FJsonValueObject>(Value));
}
