/*
 * Finds switches and named values in a command-line style text, ignoring case. The number
 * overloads fetch the value as a string and convert it with FCString.
 */
#include "Misc/Parse.h"

#include "Containers/StringConv.h"

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	if (!Stream || !Param || !*Param) return false;
	const int32 ParamLen = FCString::Strlen(Param);
	for (const TCHAR* P = Stream; *P; ++P)
	{
		const bool bMarkAtWordStart = (*P == TEXT('-') || *P == TEXT('/')) && (P == Stream || P[-1] == TEXT(' '));
		if (!bMarkAtWordStart) continue;
		const TCHAR* Word = P + 1;
		// The name must end at a blank or the end of the text, so "-logfile" does not count as the
		// switch "log".
		if (FCString::Strnicmp(Word, Param, ParamLen) == 0 && (Word[ParamLen] == 0 || Word[ParamLen] == TEXT(' '))) return true;
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
	const TCHAR* Found = FCString::Strifind(Stream, Match);
	if (!Found) return false;
	// The value starts right after Match, so a caller includes the equals sign: "Map=" in
	// "Map=Arena -log" yields "Arena".
	const TCHAR* Start = Found + FCString::Strlen(Match);
	Value.Empty();
	if (*Start == TEXT('"'))
	{
		// A quoted value keeps its blanks and separators. Without a closing quote it runs to the
		// end.
		for (const TCHAR* P = Start + 1; *P && *P != TEXT('"'); ++P) Value.AppendChar(*P);
		return true;
	}
	for (const TCHAR* P = Start; *P; ++P)
	{
		const bool bBlank = *P == TEXT(' ') || *P == TEXT('\t') || *P == TEXT('\r') || *P == TEXT('\n');
		const bool bSeparator = bShouldStopOnSeparator && (*P == TEXT(',') || *P == TEXT(')'));
		if (bBlank || bSeparator) break;
		Value.AppendChar(*P);
	}
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
	FString Text;
	// Value is unchanged when Match is not found.
	if (!FParse::Value(Stream, Match, Text)) return false;
	Value = FCString::Atoi(*Text);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
	FString Text;
	if (!FParse::Value(Stream, Match, Text)) return false;
	Value = FCString::Atof(*Text);
	return true;
}
