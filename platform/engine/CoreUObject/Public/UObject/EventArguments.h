/*
 * Turns event arguments into text and declares the hook through which an observer receives them.
 * DescribeArguments collects one text per argument from DescribeArgument, which picks the wording
 * by static type at compile time.
 */
#pragma once

// Blueprint events raised by name, as text for a record: an observer (one
// per program, set by the module that keeps the record) is told of each
// event with its arguments described.

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/Text.h"

#include <type_traits>

// The declaration is enough for UObject as the base in is_base_of, but a class pointed to by an
// argument must be complete where DescribeArgument is instantiated.
class UObject;

namespace StandIn
{
using FEventObserver = void (*)(UObject* Object, FName Name, const TArray<FString>& Arguments);
void SetEventObserver(FEventObserver Observer);
FEventObserver GetEventObserver();

FString DescribeObject(const UObject* Object);

// A type without a branch gives "?" instead of a compile error. An enum is described by its
// number, not its name, and FVector2D(1.5, 2) becomes "(1.5, 2)".
template <typename T>
FString DescribeArgument(const T& Value)
{
	using Plain = std::decay_t<T>;
	// The first matching branch wins. Because bool is also an integral type, it has to be tested
	// before the integral branch, or true would read "1".
	if constexpr (std::is_same_v<Plain, bool>)
		return Value ? FString(TEXT("true")) : FString(TEXT("false"));
	else if constexpr (std::is_enum_v<Plain>)
		return FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
	else if constexpr (std::is_integral_v<Plain>)
		return FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
	else if constexpr (std::is_floating_point_v<Plain>)
		return FString::Printf(TEXT("%g"), static_cast<double>(Value));
	else if constexpr (std::is_same_v<Plain, FString>)
		return Value;
	else if constexpr (std::is_same_v<Plain, FText>)
		return Value.ToString();
	else if constexpr (std::is_same_v<Plain, FName>)
		return Value.ToString();
	else if constexpr (std::is_same_v<Plain, FLinearColor>)
		return FString::Printf(TEXT("(%g, %g, %g, %g)"), Value.R, Value.G, Value.B, Value.A);
	else if constexpr (std::is_same_v<Plain, FVector2D>)
		return FString::Printf(TEXT("(%g, %g)"), Value.X, Value.Y);
	else if constexpr (std::is_same_v<Plain, FVector>)
		return FString::Printf(TEXT("(%g, %g, %g)"), Value.X, Value.Y, Value.Z);
	else if constexpr (std::is_pointer_v<Plain> && std::is_base_of_v<UObject, std::remove_cv_t<std::remove_pointer_t<Plain>>>)
		return DescribeObject(Value);
	else
		return FString(TEXT("?"));
}

template <typename... ArgTypes>
TArray<FString> DescribeArguments(const ArgTypes&... Args)
{
	// The comma fold below runs left to right, so the texts keep the order of the arguments; with
	// no arguments the array stays empty.
	TArray<FString> Described;
	(Described.Add(DescribeArgument(Args)), ...);
	return Described;
}
}
