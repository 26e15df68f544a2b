#pragma once

// FName: an interned, case-insensitive name. Two names are equal when their
// text is equal without regard to case; a name shows the spelling it was
// first created with. Comparison and hashing are one integer operation.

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

	bool IsNone() const { return Index == 0; }
	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	int32 GetComparisonIndex() const { return Index; }

	friend bool operator==(const FName& A, const FName& B) { return A.Index == B.Index; }
	friend bool operator!=(const FName& A, const FName& B) { return A.Index != B.Index; }
	// Orders by text without regard to case (stable across runs, unlike the index).
	friend bool operator<(const FName& A, const FName& B) { return A.ToString() < B.ToString(); }

private:
	int32 Index = 0;
};

inline uint32 GetTypeHash(const FName& Name)
{
	return static_cast<uint32>(Name.GetComparisonIndex()) * 0x9e3779b9u;
}
