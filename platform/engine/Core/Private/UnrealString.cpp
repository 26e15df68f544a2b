/*
 * Implements FString on top of a std::wstring: comparison, search, slicing, trimming, replacing,
 * splitting, formatting and hashing. The comparisons and searches that take a search case lower
 * characters through one helper, and the hashes use the same helper, so texts that differ only in
 * case hash alike. Slices go through Mid, which clamps its range, and the searches report
 * INDEX_NONE when nothing is found. The methods that return a changed string mostly copy this one
 * and call their in-place twin.
 */
#include "Containers/UnrealString.h"

#include "Containers/StringConv.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace
{
// FChar::ToLower with ASCII, the common case of names and keys, done here.
inline TCHAR Lower(TCHAR Char)
{
	const uint32 C = static_cast<uint32>(Char);
	if (C < 0x80) return (C >= 'A' && C <= 'Z') ? static_cast<TCHAR>(C + 32) : Char;
	return FChar::ToLower(Char);
}

bool CharsEqual(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
{
	return SearchCase == ESearchCase::CaseSensitive ? A == B : Lower(A) == Lower(B);
}

// The caller makes sure that At plus the length of Sub stays within Text, as nothing is checked
// here. An empty Sub matches everywhere.
bool MatchesAt(const std::wstring& Text, int32 At, const std::wstring& Sub, ESearchCase::Type SearchCase)
{
	for (size_t I = 0; I < Sub.size(); ++I)
	{
		if (!CharsEqual(Text[At + I], Sub[I], SearchCase)) return false;
	}
	return true;
}

// The engine's %s is engine text; the wide C library wants %ls for that.
std::wstring WidenFormat(const TCHAR* Format)
{
	std::wstring Out;
	for (const TCHAR* P = Format; *P; ++P)
	{
		Out.push_back(*P);
		if (*P != L'%') continue;
		++P;
		if (*P == L'%')
		{
			Out.push_back(*P);
			continue;
		}
		// Flags, width, precision and length stay as they are.
		while (*P && std::wcschr(L"-+ #0123456789.*hlLqjzt", *P)) Out.push_back(*P++);
		// The format ended inside a specifier. Leaving here keeps the loop's own increment from
		// stepping past the terminator.
		if (!*P) break;
		// "%s" becomes "%ls" and "%-10s" becomes "%-10ls"; number formats such as "%5.2f" pass
		// through unchanged.
		if (*P == L's' || *P == L'c') Out.push_back(L'l');
		Out.push_back(*P);
	}
	return Out;
}
}

// Narrow text is decoded as UTF-8, and a null pointer gives an empty string.
FString::FString(const ANSICHAR* Text) : Data(std::move(FUTF8ToTCHAR(Text).Converted))
{
}

FString::FString(int32 Count, const TCHAR* Text)
{
	// Copying ends at Count characters or at the first NUL, whichever comes first.
	for (int32 I = 0; Text && I < Count && Text[I]; ++I) Data.push_back(Text[I]);
}

FString& FString::operator/=(const FString& Text)
{
	// Exactly one slash is put between "a" and "b", and none is added for "a/" and "b" or for "a"
	// and "/b". An empty Text still leaves a trailing slash, turning "a" into "a/", while an empty
	// left side gets none.
	if (!Data.empty() && Data.back() != L'/' && (Text.IsEmpty() || Text.Data.front() != L'/')) Data.push_back(L'/');
	Data += Text.Data;
	return *this;
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	const size_t Common = std::min(Data.size(), Other.Data.size());
	for (size_t I = 0; I < Common; ++I)
	{
		TCHAR A = Data[I];
		TCHAR B = Other.Data[I];
		// Keys mostly match in their exact spelling: equal characters need no lowering.
		if (A == B) continue;
		if (SearchCase == ESearchCase::IgnoreCase)
		{
			A = Lower(A);
			B = Lower(B);
			if (A == B) continue;
		}
		// The order is that of character codes, not of a language's alphabet.
		return A < B ? -1 : 1;
	}
	// One string is a prefix of the other here, so the shorter one sorts first: "ab" comes before
	// "abc".
	if (Data.size() == Other.Data.size()) return 0;
	return Data.size() < Other.Data.size() ? -1 : 1;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	return Data.size() == Other.Data.size() && Compare(Other, SearchCase) == 0;
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
	return Prefix.Len() <= Len() && MatchesAt(Data, 0, Prefix.Data, SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
	return Suffix.Len() <= Len() && MatchesAt(Data, Len() - Suffix.Len(), Suffix.Data, SearchCase);
}

int32 FString::Find(const FString& SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	const int32 SubLen = SubStr.Len();
	if (SearchDir == ESearchDir::FromStart)
	{
		const int32 First = StartPosition == INDEX_NONE ? 0 : std::max(StartPosition, 0);
		for (int32 I = First; I + SubLen <= Len(); ++I)
		{
			if (MatchesAt(Data, I, SubStr.Data, SearchCase)) return I;
		}
		return INDEX_NONE;
	}
	int32 Last = Len() - SubLen;
	// For a backward search StartPosition is where a match must end at the latest. Looking for "."
	// in "a.b.c" with StartPosition 3 starts at index 2 and finds the dot at 1, not the one at 3.
	if (StartPosition != INDEX_NONE) Last = std::min(Last, StartPosition - SubLen);
	for (int32 I = Last; I >= 0; --I)
	{
		if (MatchesAt(Data, I, SubStr.Data, SearchCase)) return I;
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR Char, int32& OutIndex) const
{
	const size_t At = Data.find(Char);
	OutIndex = At == std::wstring::npos ? INDEX_NONE : static_cast<int32>(At);
	return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR Char, int32& OutIndex) const
{
	const size_t At = Data.rfind(Char);
	OutIndex = At == std::wstring::npos ? INDEX_NONE : static_cast<int32>(At);
	return OutIndex != INDEX_NONE;
}

FString FString::Left(int32 Count) const
{
	return Mid(0, Count);
}

FString FString::Right(int32 Count) const
{
	// Count is limited first, so asking for more than there is returns the whole string and a
	// negative Count returns an empty one.
	const int32 Kept = std::clamp(Count, 0, Len());
	return Mid(Len() - Kept, Kept);
}

FString FString::Mid(int32 Start, int32 Count) const
{
	const int64 First = std::clamp<int64>(Start, 0, Len());
	// The sum is made in 64 bits because Start plus a very large Count would overflow int32. A
	// negative Start uses up part of Count: Mid(-2, 5) of "abcdef" ends at 3 and gives "abc".
	const int64 End = std::clamp<int64>(static_cast<int64>(Start) + std::max(Count, 0), First, Len());
	FString Result;
	Result.Data = Data.substr(static_cast<size_t>(First), static_cast<size_t>(End - First));
	return Result;
}

void FString::ToLowerInline()
{
	for (TCHAR& C : Data) C = FChar::ToLower(C);
}

void FString::ToUpperInline()
{
	for (TCHAR& C : Data) C = FChar::ToUpper(C);
}

FString FString::ToLower() const
{
	FString Result(*this);
	Result.ToLowerInline();
	return Result;
}

FString FString::ToUpper() const
{
	FString Result(*this);
	Result.ToUpperInline();
	return Result;
}

void FString::TrimStartInline()
{
	size_t First = 0;
	while (First < Data.size() && FChar::IsWhitespace(Data[First])) ++First;
	Data.erase(0, First);
}

void FString::TrimEndInline()
{
	size_t End = Data.size();
	while (End > 0 && FChar::IsWhitespace(Data[End - 1])) --End;
	Data.erase(End);
}

void FString::TrimStartAndEndInline()
{
	// Trimming the end first leaves fewer characters to move when the front is erased.
	TrimEndInline();
	TrimStartInline();
}

FString FString::TrimStart() const
{
	FString Result(*this);
	Result.TrimStartInline();
	return Result;
}

FString FString::TrimEnd() const
{
	FString Result(*this);
	Result.TrimEndInline();
	return Result;
}

FString FString::TrimStartAndEnd() const
{
	FString Result(*this);
	Result.TrimStartAndEndInline();
	return Result;
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	const FString FromText(From);
	const FString ToText(To);
	if (FromText.IsEmpty()) return 0;
	std::wstring Out;
	int32 Count = 0;
	int32 I = 0;
	while (I < Len())
	{
		if (I + FromText.Len() <= Len() && MatchesAt(Data, I, FromText.Data, SearchCase))
		{
			// The replacement goes to Out and is not searched again: replacing "aa" with "a" in
			// "aaa" gives "aa" and a count of 1.
			Out += ToText.Data;
			I += FromText.Len();
			++Count;
		}
		else
		{
			Out.push_back(Data[I++]);
		}
	}
	Data = std::move(Out);
	return Count;
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	const int32 At = Find(InS, SearchCase, SearchDir);
	if (At == INDEX_NONE) return false;
	if (LeftS) *LeftS = Left(At);
	// RightS is written last, so it may point to this string, as in a loop that peels off one
	// piece at a time.
	if (RightS) *RightS = Mid(At + InS.Len());
	return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bCullEmpty) const
{
	OutArray.Reset();
	const FString Delim(Delimiter);
	if (Delim.IsEmpty())
	{
		// Without a delimiter the whole string is the single piece; searching for an empty one
		// would never get past the first position.
		if (!IsEmpty() || !bCullEmpty) OutArray.Add(*this);
		return OutArray.Num();
	}
	int32 PieceStart = 0;
	while (true)
	{
		const int32 At = Find(Delim, ESearchCase::CaseSensitive, ESearchDir::FromStart, PieceStart);
		const int32 PieceEnd = At == INDEX_NONE ? Len() : At;
		// Without culling, "a,,b" gives "a", "" and "b", and "a," gives "a" and "". With culling
		// the empty pieces are dropped.
		if (!bCullEmpty || PieceEnd > PieceStart) OutArray.Add(Mid(PieceStart, PieceEnd - PieceStart));
		if (At == INDEX_NONE) break;
		PieceStart = At + Delim.Len();
	}
	return OutArray.Num();
}

FString FString::FromInt(int32 Value)
{
	return FString().AppendInt(Value);
}

FString& FString::AppendInt(int32 Value)
{
	// Decimal digits as "%d" writes them, without the formatting machinery:
	// automatic object names number every object made.
	TCHAR Digits[12];
	// Digits come out lowest first, so the buffer is filled from its end. The longest result,
	// "-2147483648", takes 11 of the 12 places, and no terminator is written.
	TCHAR* End = Digits + 12;
	TCHAR* Start = End;
	// In 64 bits so that the most negative value has a magnitude.
	uint64 Magnitude = Value < 0 ? uint64(-int64(Value)) : uint64(Value);
	// The body runs at least once so that 0 is written as "0".
	do
	{
		*--Start = static_cast<TCHAR>(TEXT('0') + Magnitude % 10);
		Magnitude /= 10;
	} while (Magnitude != 0);
	if (Value < 0) *--Start = TEXT('-');
	Data.append(Start, End);
	return *this;
}

FString FString::Join(const TArray<FString>& Parts, const TCHAR* Separator)
{
	FString Result;
	for (int32 I = 0; I < Parts.Num(); ++I)
	{
		if (I > 0) Result += Separator;
		Result += Parts[I];
	}
	return Result;
}

FString FString::PrintfImpl(const TCHAR* Format, ...)
{
	const std::wstring WideFormat = WidenFormat(Format ? Format : L"");
	std::vector<wchar_t> Buffer(256);
	while (true)
	{
		va_list Args;
		// Each try needs a fresh list, since vswprintf uses up the arguments it reads.
		va_start(Args, Format);
		const int Written = std::vswprintf(Buffer.data(), Buffer.size(), WideFormat.c_str(), Args);
		va_end(Args);
		if (Written >= 0 && static_cast<size_t>(Written) < Buffer.size()) return FString(Buffer.data());
		// vswprintf reports -1 for a short buffer as well as for a bad format.
		if (Buffer.size() > (1u << 24)) return FString();
		// The sizes go 256, 1024, 4096 and so on. The last try has 2^26 characters, after which
		// the result is an empty string.
		Buffer.resize(Buffer.size() * 4);
	}
}

uint32 GetTypeHash(const FString& Text)
{
	return GetTypeHashOfText(*Text);
}

namespace
{
// FNV-1a over the lower-cased characters.
constexpr uint32 HashSeed = 2166136261u;
inline uint32 HashStep(uint32 Hash, TCHAR Char)
{
	// The whole character is mixed in as one unit, not byte by byte. Any change here must stay
	// shared by all the hash functions below, or equal texts would stop hashing alike.
	return (Hash ^ static_cast<uint32>(Lower(Char))) * 16777619u;
}
}

uint32 GetTypeHashOfText(const TCHAR* Text)
{
	uint32 Hash = HashSeed;
	for (const TCHAR* P = Text; *P; ++P) Hash = HashStep(Hash, *P);
	return Hash;
}

// Gives the same value as the overload above for the same characters, but needs no terminator and
// does not stop at a NUL.
uint32 GetTypeHashOfText(const TCHAR* Text, int32 Length)
{
	uint32 Hash = HashSeed;
	for (int32 I = 0; I < Length; ++I) Hash = HashStep(Hash, Text[I]);
	return Hash;
}

uint32 GetTypeHashOfAsciiText(const ANSICHAR* Text, int32 Length)
{
	uint32 Hash = HashSeed;
	// The detour through unsigned char keeps bytes from 0x80 up from turning into negative
	// characters.
	for (int32 I = 0; I < Length; ++I) Hash = HashStep(Hash, static_cast<TCHAR>(static_cast<unsigned char>(Text[I])));
	return Hash;
}

bool EqualsAsciiText(const FString& String, const ANSICHAR* Text, int32 Length)
{
	if (String.Len() != Length) return false;
	const TCHAR* Chars = *String;
	for (int32 I = 0; I < Length; ++I)
	{
		const TCHAR Char = static_cast<TCHAR>(static_cast<unsigned char>(Text[I]));
		// Case is ignored just as in GetTypeHashOfAsciiText, so a text that is equal here also has
		// the same hash.
		if (Chars[I] != Char && Lower(Chars[I]) != Lower(Char)) return false;
	}
	return true;
}
