#include "Misc/Name.h"

#include "Containers/Map.h"

#include <mutex>
#include <vector>

namespace
{
// Names can be made on any thread (the live-link thread names its runnable).
struct FNameTable
{
	std::mutex Lock;
	std::vector<FString> Spellings{FString(TEXT("None"))};
	TMap<FString, int32> Indexes{{FString(TEXT("None")), 0}};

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
	const FString Key(Text);
	if (const int32* Existing = Table.Indexes.Find(Key))
	{
		Index = *Existing;
		return;
	}
	Index = static_cast<int32>(Table.Spellings.size());
	Table.Spellings.push_back(Key);
	Table.Indexes.Add(Key, Index);
}

FString FName::ToString() const
{
	FNameTable& Table = FNameTable::Get();
	std::lock_guard<std::mutex> Guard(Table.Lock);
	return Table.Spellings[Index];
}
