/*
 * Splits and joins path strings purely as text, accepting both slash directions and never
 * consulting the disk. The splitting methods all cut at the position found by LastSeparator.
 */
#include "Misc/Paths.h"

#include "Containers/StringConv.h"

#include <filesystem>
#include <system_error>

namespace
{
bool IsSeparator(TCHAR C)
{
	return C == TEXT('/') || C == TEXT('\\');
}

int32 LastSeparator(const FString& Path)
{
	for (int32 I = Path.Len() - 1; I >= 0; --I)
	{
		if (IsSeparator(Path[I])) return I;
	}
	return INDEX_NONE;
}
}

bool FPaths::IsRelative(const FString& Path)
{
	if (Path.IsEmpty()) return true;
	if (IsSeparator(Path[0])) return false;
	// A letter and colon, as in "C:", marks an absolute path even without a slash after it.
	const bool bDrive = Path.Len() >= 2 && Path[1] == TEXT(':') && FChar::IsAlpha(Path[0]) && Path[0] < 0x80;
	return !bDrive;
}

FString FPaths::GetPath(const FString& Path)
{
	const int32 At = LastSeparator(Path);
	return At == INDEX_NONE ? FString() : Path.Left(At);
}

FString FPaths::GetCleanFilename(const FString& Path)
{
	// With no separator, INDEX_NONE plus one is 0, so the whole path is the file name.
	return Path.Mid(LastSeparator(Path) + 1);
}

FString FPaths::GetBaseFilename(const FString& Path, bool bRemovePath)
{
	const FString Clean = GetCleanFilename(Path);
	int32 Dot;
	// Cuts at the last dot only: "a.tar.gz" becomes "a.tar".
	const FString Base = Clean.FindLastChar(TEXT('.'), Dot) ? Clean.Left(Dot) : Clean;
	if (bRemovePath) return Base;
	const FString Folder = GetPath(Path);
	return Folder.IsEmpty() ? Base : Path.Left(LastSeparator(Path) + 1) + Base;
}

void FPaths::AppendPart(FString& Result, const FString& Part)
{
	if (Part.IsEmpty()) return;
	// Adds a slash only when neither side supplies one: "a" and "b" give "a/b", as do "a/" and
	// "b".
	if (!Result.IsEmpty() && !IsSeparator(Result[Result.Len() - 1]) && !IsSeparator(Part[0])) Result += TEXT("/");
	Result += Part;
}
