/*
 * Converts between doubles and their text with the locale-independent charconv functions, so the
 * decimal separator is always a point.
 */
#include "Dom/JsonValue.h"

#include <charconv>
#include <cmath>
#include <string>

namespace JsonNumberText
{
FString ToText(double Value)
{
	char Buffer[64];
	std::to_chars_result Result;
	constexpr double ExactIntegerLimit = 9007199254740992.0; // 2^53
	if (std::isfinite(Value) && std::trunc(Value) == Value && std::fabs(Value) <= ExactIntegerLimit)
	{
		// Keeps whole numbers plain: formatted as a double, 100000 would come out as 1e+05.
		Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), static_cast<long long>(Value));
	}
	else
	{
		Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	}
	return FString(std::string(Buffer, Result.ptr).c_str());
}

bool FromText(const FString& Text, double& OutValue)
{
	OutValue = 0.0;
	const std::string Narrow = TCHAR_TO_UTF8(*Text);
	if (Narrow.empty()) return false;
	double Parsed = 0.0;
	const char* End = Narrow.data() + Narrow.size();
	const std::from_chars_result Result = std::from_chars(Narrow.data(), End, Parsed);
	// The whole text must be used up: "12x" stops at the x and is refused, leaving OutValue at 0.
	if (Result.ec != std::errc() || Result.ptr != End) return false;
	OutValue = Parsed;
	return true;
}
}
