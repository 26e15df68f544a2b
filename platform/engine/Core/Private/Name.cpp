#include "Misc/Name.h"

#include "Containers/OrderedHashTable.h"

#include <mutex>
#include <string>

namespace
{
// A name's first spelling: where its characters lie in the table's pools.
struct FSpelling
{
	uint32 Offset = 0;
	int32 Length = 0;
	bool bWide = false;
};

// Spellings are only found by hash and match (see FNameTable::Find).
struct FSpellingOf
{
	static const FSpelling& Get(const FSpelling& Spelling) { return Spelling; }
};

bool IsAscii(const TCHAR* Text, int32 Length)
{
	for (int32 I = 0; I < Length; ++I)
	{
		if (static_cast<uint32>(Text[I]) >= 0x80) return false;
	}
	return true;
}

// Names can be made on any thread (the live-link thread names its runnable).
// Every automatic object name is a name of its own, so a name costs only its
// characters: ASCII spellings one byte each in one pool, others as they are
// in another.
struct FNameTable
{
	std::mutex Lock;
	// Each name's first spelling, at its index, found by case-blind text.
	StandIn::TOrderedHashTable<FSpelling, FSpelling, FSpellingOf> Spellings;
	std::string Narrow;
	std::wstring Wide;

	FNameTable() { FindOrAdd(TEXT("None"), 4); }

	// Never destroyed: names stay readable while other statics are torn down.
	static FNameTable& Get()
	{
		static FNameTable* const Table = new FNameTable();
		return *Table;
	}

	TCHAR CharAt(const FSpelling& Spelling, int32 I) const
	{
		return Spelling.bWide ? Wide[Spelling.Offset + I] : static_cast<TCHAR>(static_cast<unsigned char>(Narrow[Spelling.Offset + I]));
	}

	// The same test as FString's case-blind ==.
	bool Matches(const FSpelling& Spelling, const TCHAR* Text, int32 Length) const
	{
		if (Spelling.Length != Length) return false;
		for (int32 I = 0; I < Length; ++I)
		{
			const TCHAR Stored = CharAt(Spelling, I);
			if (Stored != Text[I] && FChar::ToLower(Stored) != FChar::ToLower(Text[I])) return false;
		}
		return true;
	}

	// The first Length characters of Text (no NUL among them).
	int32 FindOrAdd(const TCHAR* Text, int32 Length)
	{
		const uint32 Hash = GetTypeHashOfText(Text, Length);
		const int32 Existing = Spellings.FindIndexByHash(Hash, [&](const FSpelling& Spelling) { return Matches(Spelling, Text, Length); });
		if (Existing != INDEX_NONE) return Existing;
		FSpelling Spelling;
		Spelling.Length = Length;
		Spelling.bWide = !IsAscii(Text, Length);
		if (Spelling.bWide)
		{
			Spelling.Offset = static_cast<uint32>(Wide.size());
			Wide.append(Text, static_cast<size_t>(Length));
		}
		else
		{
			Spelling.Offset = static_cast<uint32>(Narrow.size());
			for (int32 I = 0; I < Length; ++I) Narrow.push_back(static_cast<char>(Text[I]));
		}
		return Spellings.AppendHashed(Hash, Spelling);
	}

	FString ToString(int32 Index) const
	{
		const FSpelling& Spelling = Spellings[Index];
		if (Spelling.bWide) return FString(Spelling.Length, Wide.data() + Spelling.Offset);
		FString Text;
		Text.Reserve(Spelling.Length);
		for (int32 I = 0; I < Spelling.Length; ++I) Text.AppendChar(CharAt(Spelling, I));
		return Text;
	}
};
}

namespace
{
// Splits a trailing "_<digits>" off Text (Length characters): the length of
// the rest, and the number plus one in OutNumber; Length and 0 when there is
// no such number (none, a leading zero, too large, or nothing before it).
int32 SplitNumber(const TCHAR* Text, int32 Length, int32& OutNumber)
{
	OutNumber = 0;
	int32 Digits = 0;
	while (Digits < Length && Text[Length - 1 - Digits] >= L'0' && Text[Length - 1 - Digits] <= L'9') ++Digits;
	const int32 Underscore = Length - 1 - Digits;
	if (Digits == 0 || Digits > 10 || Underscore < 1 || Text[Underscore] != L'_') return Length;
	if (Digits > 1 && Text[Underscore + 1] == L'0') return Length;
	int64 Value = 0;
	for (int32 I = Underscore + 1; I < Length; ++I) Value = Value * 10 + (Text[I] - L'0');
	// The stored number is the suffix plus one.
	if (Value >= 0x7FFFFFFF) return Length;
	OutNumber = static_cast<int32>(Value) + 1;
	return Underscore;
}
}

FName::FName(const TCHAR* Text)
{
	if (!Text || !*Text) return;
	const int32 Length = static_cast<int32>(std::char_traits<TCHAR>::length(Text));
	const int32 Rest = SplitNumber(Text, Length, Number);
	FNameTable& Table = FNameTable::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	Index = Table.FindOrAdd(Text, Rest);
}

FName::FName(const FString& Text)
{
	// The text up to a first NUL names, as it does from a TCHAR pointer.
	const int32 Length = static_cast<int32>(std::char_traits<TCHAR>::length(*Text));
	if (Length == 0) return;
	const int32 Rest = SplitNumber(*Text, Length, Number);
	FNameTable& Table = FNameTable::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	Index = Table.FindOrAdd(*Text, Rest);
}

FName::FName(FName Base, int32 Suffix)
{
	if (Base.Number == 0)
	{
		Index = Base.Index;
	}
	else
	{
		// A base that has a number is a text of its own before the new one.
		const FString Text = Base.ToString();
		FNameTable& Table = FNameTable::Get();
		std::lock_guard<std::mutex> Guard(Table.Lock);
		Index = Table.FindOrAdd(*Text, Text.Len());
	}
	Number = Suffix + 1;
}

FString FName::ToString() const
{
	FString Text;
	{
		FNameTable& Table = FNameTable::Get();
		std::lock_guard<std::mutex> Guard(Table.Lock);
		Text = Table.ToString(Index);
	}
	if (Number != 0) Text.AppendChar(TEXT('_')).AppendInt(Number - 1);
	return Text;
}
