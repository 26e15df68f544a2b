#include "Containers/StringConv.h"

#include <utf8/unchecked.h>

#include <cstring>
#include <iterator>

namespace
{
constexpr char32_t Replacement = 0xFFFD;

// Decodes one UTF-8 sequence starting at S[I] (I < Length); advances I.
char32_t DecodeOne(const unsigned char* S, int32 Length, int32& I)
{
	const unsigned char Lead = S[I++];
	if (Lead < 0x80) return Lead;
	int32 Extra;
	char32_t Code;
	char32_t Min;
	if ((Lead & 0xE0) == 0xC0)
	{
		Extra = 1;
		Code = Lead & 0x1F;
		Min = 0x80;
	}
	else if ((Lead & 0xF0) == 0xE0)
	{
		Extra = 2;
		Code = Lead & 0x0F;
		Min = 0x800;
	}
	else if ((Lead & 0xF8) == 0xF0)
	{
		Extra = 3;
		Code = Lead & 0x07;
		Min = 0x10000;
	}
	else
		return Replacement;
	for (int32 K = 0; K < Extra; ++K)
	{
		// A missing or bad continuation byte is not consumed: it starts the next character.
		if (I >= Length || S[I] == 0 || (S[I] & 0xC0) != 0x80) return Replacement;
		Code = (Code << 6) | (S[I++] & 0x3F);
	}
	if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return Replacement;
	return Code;
}

// Writes one character; what is no Unicode scalar value becomes U+FFFD.
void EncodeOne(char32_t Code, std::string& Out)
{
	if (Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) Code = Replacement;
	utf8::unchecked::append(static_cast<uint32_t>(Code), std::back_inserter(Out));
}
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength)
{
	if (!Source) return;
	const auto* S = reinterpret_cast<const unsigned char*>(Source);
	// Up to the first NUL: the text is sized once, and plain ASCII needs no decoding.
	const int32 Length = static_cast<int32>(SourceLength < 0 ? std::strlen(Source) : strnlen(Source, static_cast<size_t>(SourceLength)));
	Converted.reserve(static_cast<size_t>(Length));
	int32 I = 0;
	while (I < Length)
	{
		if (S[I] < 0x80)
			Converted.push_back(static_cast<TCHAR>(S[I++]));
		else
			Converted.push_back(static_cast<TCHAR>(DecodeOne(S, Length, I)));
	}
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source, int32 SourceLength)
{
	if (!Source) return;
	const int32 Length = SourceLength < 0 ? MAX_int32 : SourceLength;
	for (int32 I = 0; I < Length && Source[I] != 0; ++I) EncodeOne(static_cast<char32_t>(Source[I]), Converted);
}
