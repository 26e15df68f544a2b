#pragma once

// FName: an interned, case-insensitive name. Two names are equal when their
// text is equal without regard to case; a name shows the spelling it was
// first created with. Comparison and hashing are integer operations.
//
// A trailing "_<number>" (decimal, without leading zeros) is kept as a
// number beside the interned rest, so that "Actor_1", "Actor_2", ... share
// one entry of the name table (the spelling kept is that of the rest).

#include "Containers/UnrealString.h"

enum EName
{
	NAME_None = 0
};

class FName
{
public:
	FName() = default;
	FName(EName) {}
	FName(const TCHAR* Text);
	FName(const FString& Text);
	// UTF-8 text.
	FName(const ANSICHAR* Text) : FName(FString(Text)) {}
	// The whole text of Base followed by "_<Suffix>" (Suffix >= 0): the name
	// of the same text, made without building it.
	FName(FName Base, int32 Suffix);

	bool IsNone() const { return Index == 0 && Number == 0; }
	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	// The interned text before the number, and the number plus one (0 for none).
	int32 GetComparisonIndex() const { return Index; }
	int32 GetNumber() const { return Number; }

	friend bool operator==(const FName& A, const FName& B) { return A.Index == B.Index && A.Number == B.Number; }
	friend bool operator!=(const FName& A, const FName& B) { return !(A == B); }
	// Orders by text without regard to case (stable across runs, unlike the index).
	friend bool operator<(const FName& A, const FName& B) { return A.ToString() < B.ToString(); }

private:
	int32 Index = 0;
	int32 Number = 0;
};

inline uint32 GetTypeHash(const FName& Name)
{
	return (static_cast<uint32>(Name.GetComparisonIndex()) * 0x9e3779b9u) ^ (static_cast<uint32>(Name.GetNumber()) * 0x85ebca6bu);
}
