/*
 * Joins the program's arguments into one command line and runs the engine loop on it, with or
 * without a window.
 */
#include "Launch.h"

#include "LaunchEngineLoop.h"

int32 GuardedMain(const TCHAR* CmdLine)
{
	// Any status but 0 ends the run; having shown the help counts as success.
	if (const int32 Status = GEngineLoop.PreInit(CmdLine)) return Status == FEngineLoop::HelpShownStatus ? 0 : Status;
	return GEngineLoop.HasWindow() ? GEngineLoop.RunWithWindow() : GEngineLoop.RunEngineLoop();
}

int32 LaunchMain(int ArgC, char* ArgV[])
{
	// Comes first, so a stop signal during startup is already recorded.
	InstallStopSignalHandlers();
	FString CmdLine;
	for (int I = 1; I < ArgC; ++I)
	{
		FString Argument(ArgV[I]);
		// A value with blanks is quoted after its "=" (-scene="a b.zel"), so option parsing keeps it whole.
		if (Argument.Contains(TEXT(" ")) && !Argument.Contains(TEXT("\"")))
		{
			// Splits at the first "="; an argument without one is quoted whole.
			int32 Equals = INDEX_NONE;
			if (Argument.FindChar(TEXT('='), Equals))
				Argument = Argument.Left(Equals + 1) + TEXT("\"") + Argument.Mid(Equals + 1) + TEXT("\"");
			else
				Argument = FString(TEXT("\"")) + Argument + TEXT("\"");
		}
		if (!CmdLine.IsEmpty()) CmdLine += TEXT(" ");
		CmdLine += Argument;
	}
	return GuardedMain(*CmdLine);
}
