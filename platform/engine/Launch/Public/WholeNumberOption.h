#pragma once

#include "CoreMinimal.h"

// A whole number as written in a command-line option: decimal digits, blanks
// around them ignored, a leading sign only when Smallest admits negative
// numbers. False, leaving Out as it was, for any other text or a number
// outside [Smallest, Largest].
bool ParseWholeNumber(const FString& Text, int64 Smallest, int64 Largest, int64& Out);
