/*
 * Builds plain and localized texts, and keeps the localized ones in one table for the whole
 * process. MakeLocalized fills that table and FindText reads it, both under its lock and with keys
 * joined by MakeKey. Both hand out copies, so callers need no lock afterwards.
 */
#include "Misc/Text.h"

#include "Containers/Map.h"

#include <mutex>

namespace
{
struct FLocalizedTexts
{
	std::mutex Lock;
	TMap<FString, FText> Texts;

	static FLocalizedTexts& Get()
	{
		static FLocalizedTexts Table;
		return Table;
	}
	// Namespace and key joined by a character that neither may contain.
	static FString MakeKey(const FString& Namespace, const FString& Key) { return Namespace + TEXT("\x1f") + Key; }
};
}

FText FText::FromString(const FString& Text)
{
	FText Result;
	Result.Text = Text;
	return Result;
}

const FText& FText::GetEmpty()
{
	static const FText Empty;
	return Empty;
}

FText FText::MakeLocalized(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* Source)
{
	FLocalizedTexts& Table = FLocalizedTexts::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	const FString TableKey = FLocalizedTexts::MakeKey(Namespace, Key);
	// The first source stored for a key wins: a later call with another Source gets the stored
	// text.
	if (const FText* Existing = Table.Texts.Find(TableKey)) return *Existing;
	FText Result;
	Result.Text = Source;
	Result.Namespace = Namespace;
	Result.Key = Key;
	Table.Texts.Add(TableKey, Result);
	return Result;
}

bool FText::FindText(const FString& Namespace, const FString& Key, FText& OutText)
{
	FLocalizedTexts& Table = FLocalizedTexts::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	if (const FText* Existing = Table.Texts.Find(FLocalizedTexts::MakeKey(Namespace, Key)))
	{
		OutText = *Existing;
		return true;
	}
	return false;
}
