#include "Misc/Name.h"

#include "Containers/OrderedHashTable.h"

#include <mutex>
#include <string>

namespace
{
struct FSpellingOf
{
	static const FString& Get(const FString& Spelling) { return Spelling; }
};

// Names can be made on any thread (the live-link thread names its runnable).
struct FNameTable
{
	std::mutex Lock;
	// Each name's first spelling, at its index, found by case-blind text.
	StandIn::TOrderedHashTable<FString, FString, FSpellingOf> Spellings;

	FNameTable() { Spellings.Append(FString(TEXT("None"))); }

	// Never destroyed: names stay readable while other statics are torn down.
	static FNameTable& Get()
	{
		static FNameTable* const Table = new FNameTable();
		return *Table;
	}
};
}

FName::FName(const TCHAR* Text)
{
	if (!Text || !*Text) return;
	FNameTable& Table = FNameTable::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	// Looked up as it is: only a new name is copied into the table.
	const int32 Existing = Table.Spellings.FindIndexByHash(
		GetTypeHashOfText(Text), [Text](const FString& Spelling) { return EqualsText(Spelling, Text); });
	Index = Existing != INDEX_NONE ? Existing : Table.Spellings.Append(FString(Text));
}

FName::FName(const FString& Text)
{
	// The text up to a first NUL names, as it does from a TCHAR pointer.
	if (std::char_traits<TCHAR>::length(*Text) != static_cast<size_t>(Text.Len()))
	{
		*this = FName(*Text);
		return;
	}
	if (Text.IsEmpty()) return;
	FNameTable& Table = FNameTable::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	// Looked up as it is: only a new name is copied into the table.
	const int32 Existing = Table.Spellings.FindIndex(Text);
	Index = Existing != INDEX_NONE ? Existing : Table.Spellings.Append(Text);
}

FString FName::ToString() const
{
	FNameTable& Table = FNameTable::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	return Table.Spellings[Index];
}
