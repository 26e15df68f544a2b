/*
 * Reads a decimal whole number within a range, and leaves Out untouched when the text does not
 * fit.
 */
#include "WholeNumberOption.h"

#include <cerrno>
#include <cstdlib>
#include <string>

bool ParseWholeNumber(const FString& Text, int64 Smallest, int64 Largest, int64& Out)
{
	const std::string Written(TCHAR_TO_UTF8(*Text.TrimStartAndEnd()));
	// A sign is accepted only when the range reaches below zero.
	const size_t Digits = Smallest < 0 && !Written.empty() && (Written[0] == '-' || Written[0] == '+') ? 1 : 0;
	if (Written.size() == Digits || Written.find_first_not_of("0123456789", Digits) != std::string::npos) return false;
	errno = 0;
	const long long Value = std::strtoll(Written.c_str(), nullptr, 10);
	if (errno == ERANGE || Value < Smallest || Value > Largest) return false;
	Out = Value;
	return true;
}
