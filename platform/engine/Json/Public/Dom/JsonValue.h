#pragma once

// One JSON value. The accessors convert between kinds the way the showroom
// files rely on: numbers and booleans have a text form, strings holding a
// number read as that number; every other mismatch gives an empty result.

#include "CoreMinimal.h"

class FJsonObject;
class FJsonValue;

enum class EJson
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object
};

namespace JsonNumberText
{
// Integers up to 2^53 in magnitude without a fraction, others the shortest
// text that reads back to the same double.
FString ToText(double Value);
// The whole text as a number; false (and 0) when any of it is not one.
bool FromText(const FString& Text, double& OutValue);
}

class FJsonValue
{
public:
	virtual ~FJsonValue() = default;

	EJson Type = EJson::None;

	// Number or boolean: its text form; string: its text; otherwise empty.
	virtual FString AsString() const { return FString(); }
	// Number: its value; string: the number it holds, else 0; boolean: 1 or 0.
	virtual double AsNumber() const { return 0.0; }
	virtual bool AsBool() const { return false; }
	// Not an array: an empty list.
	virtual const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	// Not an object: an empty object.
	virtual const TSharedPtr<FJsonObject>& AsObject() const;

protected:
	explicit FJsonValue(EJson InType) : Type(InType) {}
};

class FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() : FJsonValue(EJson::Null) {}
};

class FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(FString InValue) : FJsonValue(EJson::String), Value(std::move(InValue)) {}
	FString AsString() const override { return Value; }
	double AsNumber() const override;
	bool AsBool() const override;

private:
	FString Value;
};

class FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue) : FJsonValue(EJson::Number), Value(InValue) {}
	FString AsString() const override { return JsonNumberText::ToText(Value); }
	double AsNumber() const override { return Value; }
	bool AsBool() const override { return Value != 0.0; }

private:
	double Value;
};

class FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool InValue) : FJsonValue(EJson::Boolean), Value(InValue) {}
	FString AsString() const override { return Value ? TEXT("true") : TEXT("false"); }
	double AsNumber() const override { return Value ? 1.0 : 0.0; }
	bool AsBool() const override { return Value; }

private:
	bool Value;
};

class FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>> InValue) : FJsonValue(EJson::Array), Value(std::move(InValue)) {}
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const override { return Value; }

private:
	TArray<TSharedPtr<FJsonValue>> Value;
};

class FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InValue);
	const TSharedPtr<FJsonObject>& AsObject() const override { return Value; }

private:
	TSharedPtr<FJsonObject> Value;
};
