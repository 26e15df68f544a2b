/*
 * Holds the fallbacks for values read as another kind, and the conversions from strings.
 */
#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"

namespace
{
const TArray<TSharedPtr<FJsonValue>> EmptyArray;
}

// Returns a reference, so the empty list has to outlive the call.
const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	return EmptyArray;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	// Shared and never written through: callers only read an empty object.
	static const TSharedPtr<FJsonObject> EmptyObject = MakeShared<FJsonObject>();
	return EmptyObject;
}

double FJsonValueString::AsNumber() const
{
	double Number = 0.0;
	// The whole text must be a number: "12abc" gives 0, not 12.
	JsonNumberText::FromText(Value, Number);
	return Number;
}

bool FJsonValueString::AsBool() const
{
	return Value.Equals(TEXT("true"), ESearchCase::IgnoreCase);
}

// A null pointer becomes a new empty object, so AsObject can be dereferenced unchecked.
FJsonValueObject::FJsonValueObject(TSharedPtr<FJsonObject> InValue)
	: FJsonValue(EJson::Object), Value(InValue ? std::move(InValue) : TSharedPtr<FJsonObject>(MakeShared<FJsonObject>()))
{
}
