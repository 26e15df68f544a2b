#pragma once

// The switches a program on the engine reads from its command line, so
// that it can list them (-help) and name a word it does not know instead
// of running without it. A switch is a word of its own that begins with
// "-" or "/"; a value follows its "=" (a value with blanks in double
// quotes). The first word may be the level to open, with its options.

#include "CoreMinimal.h"

struct FCommandLineSwitch
{
	// As written after the dash: "Frames", "scene".
	const TCHAR* Name = nullptr;
	// What follows "=", e.g. "N" or "<file>"; null for a switch without a value.
	const TCHAR* Value = nullptr;
	// The switch may stand alone as well as with "=value" (-link, -link=host:port).
	bool bValueOptional = false;
	// What holds without the switch; null when the usage text says it.
	const TCHAR* Default = nullptr;
	const TCHAR* Meaning = nullptr;
};

// The engine loop's own switches (-Frames, -RealTime, the stand-in devices...).
const TArray<FCommandLineSwitch>& EngineCommandLineSwitches();

// -help, --help, -h or /? anywhere outside the level word.
bool CommandLineAsksForHelp(const FString& CommandLine);

// One line naming the first word that is no known switch, a switch that
// needs a value and has none, or a value given to a switch that takes
// none; empty when every word is known.
FString CheckCommandLineSwitches(const FString& CommandLine, const TArray<FCommandLineSwitch>& Known);

// The usage text: a line per switch with its value, default and meaning.
FString DescribeCommandLineSwitches(const FString& Usage, const TArray<FCommandLineSwitch>& Known);
