/*
 * Wraps a std::variant whose implicit constructors let a plain value be passed where an FVariant
 * is expected; a default-made one holds std::monostate.
 */
#pragma once

// FVariant: one value of a few engine types, or nothing.

#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Misc/Name.h"

#include <variant>

// Same order as the alternatives of FVariant's Value, with Empty at index 0.
enum class EVariantTypes : int32
{
	Empty,
	Bool,
	Int32,
	Int64,
	Float,
	Double,
	String,
	Name,
	Vector,
	Vector2d,
	Rotator,
	LinearColor
};

class FVariant
{
public:
	FVariant() = default;
	FVariant(bool V) : Value(V) {}
	FVariant(int32 V) : Value(V) {}
	FVariant(int64 V) : Value(V) {}
	FVariant(float V) : Value(V) {}
	FVariant(double V) : Value(V) {}
	FVariant(const FString& V) : Value(V) {}
	// Without this overload a text pointer would convert to bool.
	FVariant(const TCHAR* V) : Value(FString(V)) {}
	FVariant(const FName& V) : Value(V) {}
	FVariant(const FVector& V) : Value(V) {}
	FVariant(const FVector2D& V) : Value(V) {}
	FVariant(const FRotator& V) : Value(V) {}
	FVariant(const FLinearColor& V) : Value(V) {}

	// The held types must match too: int32 1 differs from float 1.0.
	bool operator==(const FVariant& Other) const { return Value == Other.Value; }
	bool operator!=(const FVariant& Other) const { return !(*this == Other); }

private:
	std::variant<std::monostate, bool, int32, int64, float, double, FString, FName, FVector, FVector2D, FRotator, FLinearColor> Value;
};
