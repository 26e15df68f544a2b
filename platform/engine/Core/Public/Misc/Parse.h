#pragma once

// Reading switches and values out of a command line or an options string.

#include "Containers/UnrealString.h"

struct FParse
{
	// True when Stream holds the switch Param: the word, matched without
	// regard to case, directly after "-" or "/" that stands at the start or
	// after a blank, and followed by a blank or the end. "-VRMobile" holds
	// VRMobile only; "-ARMech" does not hold Mech.
	static bool Param(const TCHAR* Stream, const TCHAR* Param);

	// Finds Match (without regard to case) and reads the value right after
	// it. A value in double quotes runs to the closing quote and may hold
	// blanks. Otherwise it ends at a blank, and with bShouldStopOnSeparator
	// also at "," or ")". False when Match is absent.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
};
