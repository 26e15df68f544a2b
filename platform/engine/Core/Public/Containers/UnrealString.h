#pragma once

// FString: the engine string of TCHAR. Equality (==, !=, <) and the map
// key hash ignore letter case; Equals/Compare default to exact comparison,
// Find/Contains/StartsWith/EndsWith/Replace default to ignoring case.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Misc/Char.h"
#include "Misc/CString.h"
#include "Templates/TypeHash.h"

#include <string>
#include <type_traits>

namespace ESearchCase
{
enum Type
{
	CaseSensitive,
	IgnoreCase
};
}

namespace ESearchDir
{
enum Type
{
	FromStart,
	FromEnd
};
}

class FString
{
public:
	FString() = default;
	FString(const TCHAR* Text) : Data(Text ? Text : L"") {}
	// Text in UTF-8 (invalid sequences become U+FFFD).
	FString(const ANSICHAR* Text);
	// At most Count characters, ending early at a NUL.
	FString(int32 Count, const TCHAR* Text);
	FString(const FString&) = default;
	FString(FString&&) noexcept = default;
	FString& operator=(const FString&) = default;
	FString& operator=(FString&&) noexcept = default;
	FString& operator=(const TCHAR* Text)
	{
		Data = Text ? Text : L"";
		return *this;
	}

	const TCHAR* operator*() const { return Data.c_str(); }
	int32 Len() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	void Empty() { Data.clear(); }
	void Reset() { Data.clear(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	TCHAR& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("FString index out of bounds"));
		return Data[Index];
	}
	const TCHAR& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("FString index out of bounds"));
		return Data[Index];
	}

	FString& AppendChar(TCHAR Char)
	{
		Data.push_back(Char);
		return *this;
	}
	// Appends the decimal digits of Value, as FromInt writes them.
	FString& AppendInt(int32 Value);
	// Room for CharacterCount characters without growing again.
	void Reserve(int32 CharacterCount)
	{
		if (CharacterCount > 0) Data.reserve(static_cast<size_t>(CharacterCount));
	}
	FString& Append(const FString& Text)
	{
		Data += Text.Data;
		return *this;
	}
	FString& Append(const TCHAR* Text)
	{
		if (Text) Data += Text;
		return *this;
	}
	FString& operator+=(const FString& Text) { return Append(Text); }
	FString& operator+=(const TCHAR* Text) { return Append(Text); }
	FString& operator+=(TCHAR Char) { return AppendChar(Char); }
	// Joins as a path: "a" / "b" is "a/b".
	FString& operator/=(const FString& Text);

	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	// Position of SubStr, or INDEX_NONE. StartPosition (when not INDEX_NONE)
	// is where a forward search begins, or where a backward search ends.
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart,
		int32 StartPosition = INDEX_NONE) const;
	bool Contains(
		const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool FindChar(TCHAR Char, int32& OutIndex) const;
	bool FindLastChar(TCHAR Char, int32& OutIndex) const;

	FString Left(int32 Count) const;
	FString Right(int32 Count) const;
	FString Mid(int32 Start, int32 Count = MAX_int32) const;
	FString LeftChop(int32 Count) const { return Left(Len() - Count); }

	FString ToLower() const;
	FString ToUpper() const;
	void ToLowerInline();
	void ToUpperInline();

	FString TrimStart() const;
	FString TrimEnd() const;
	FString TrimStartAndEnd() const;
	void TrimStartInline();
	void TrimEndInline();
	void TrimStartAndEndInline();

	FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	// Splits at the first (or last) occurrence of InS; false when it is absent.
	bool Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
		ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	// Splits at every occurrence of Delimiter (matched exactly); with
	// bCullEmpty, empty pieces are dropped. Returns the number of pieces.
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bCullEmpty = true) const;

	static FString FromInt(int32 Value);
	static FString Join(const TArray<FString>& Parts, const TCHAR* Separator);

	// printf-style formatting; %s takes engine text (const TCHAR*), as %ls does.
	template <typename... ArgTypes>
	static FString Printf(const TCHAR* Format, ArgTypes... Args)
	{
		static_assert(((std::is_arithmetic_v<ArgTypes> || std::is_pointer_v<ArgTypes> || std::is_enum_v<ArgTypes>)&&...),
			"FString::Printf takes numbers and pointers; pass *Str for an FString");
		return PrintfImpl(Format, Args...);
	}

	friend bool operator==(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) == 0; }
	friend bool operator!=(const FString& A, const FString& B) { return !(A == B); }
	friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; }
	friend bool operator==(const FString& A, const TCHAR* B) { return A == FString(B); }
	friend bool operator!=(const FString& A, const TCHAR* B) { return !(A == FString(B)); }
	friend bool operator==(const TCHAR* A, const FString& B) { return FString(A) == B; }
	friend bool operator!=(const TCHAR* A, const FString& B) { return !(FString(A) == B); }

	friend FString operator+(const FString& A, const FString& B)
	{
		FString R(A);
		R += B;
		return R;
	}
	friend FString operator+(const FString& A, const TCHAR* B)
	{
		FString R(A);
		R += B;
		return R;
	}
	friend FString operator+(const TCHAR* A, const FString& B)
	{
		FString R(A);
		R += B;
		return R;
	}
	friend FString operator+(FString&& A, const FString& B)
	{
		A += B;
		return std::move(A);
	}
	friend FString operator+(FString&& A, const TCHAR* B)
	{
		A += B;
		return std::move(A);
	}
	friend FString operator/(const FString& A, const FString& B)
	{
		FString R(A);
		R /= B;
		return R;
	}
	friend FString operator/(const FString& A, const TCHAR* B)
	{
		FString R(A);
		R /= FString(B);
		return R;
	}

private:
	static FString PrintfImpl(const TCHAR* Format, ...);

	std::wstring Data;
};

// Case-insensitive, matching operator==.
uint32 GetTypeHash(const FString& Text);
// GetTypeHash of an FString of this text, without making one.
uint32 GetTypeHashOfText(const TCHAR* Text);
// The same for the first Length characters of Text.
uint32 GetTypeHashOfText(const TCHAR* Text, int32 Length);
// For ASCII text (every byte below 0x80, one character each): GetTypeHash
// of an FString of it, and whether an FString equals it (==, ignoring
// case), without making one.
uint32 GetTypeHashOfAsciiText(const ANSICHAR* Text, int32 Length);
bool EqualsAsciiText(const FString& String, const ANSICHAR* Text, int32 Length);
