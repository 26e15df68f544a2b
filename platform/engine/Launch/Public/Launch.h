#pragma once

// The entry of a program on the engine: runs GEngineLoop from pre-init to
// exit and returns the process exit code.

#include "CoreMinimal.h"

int32 GuardedMain(const TCHAR* CmdLine);

// For main(): the arguments after the program name become the command line
// (a value with a blank is quoted: -scene="a b.zel").
int32 LaunchMain(int ArgC, char* ArgV[]);
