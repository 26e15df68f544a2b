/*
 * Loads whole files as bytes or text and saves text in a chosen encoding. Loading reads all bytes
 * first, then lets a leading byte order mark pick the decoder. Saving encodes the string in memory
 * and hands it to WriteBytes, which goes through a temporary file so that a failed write leaves
 * the old target in place.
 */
#include "Misc/FileHelper.h"

#include "Containers/StringConv.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
bool ReadBytes(const TCHAR* Filename, std::string& Out)
{
	if (!Filename) return false;
	std::ifstream File(TCHAR_TO_UTF8(Filename), std::ios::binary);
	if (!File) return false;
	Out.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
	return !File.bad();
}

bool WriteBytes(const TCHAR* Filename, const void* Data, size_t Size)
{
	if (!Filename || !*Filename) return false;
	const std::string Target = TCHAR_TO_UTF8(Filename);
	// The temporary sits beside the target, which keeps the rename on one file system, and the
	// process ID keeps two processes from writing to the same temporary.
	const std::string Temporary = Target + ".tmp" + std::to_string(::getpid());
	{
		std::ofstream File(Temporary, std::ios::binary | std::ios::trunc);
		if (!File) return false;
		File.write(static_cast<const char*>(Data), static_cast<std::streamsize>(Size));
		// Pushes buffered data out now so that a late write error shows in the check below, before
		// the target is replaced.
		File.flush();
		if (!File)
		{
			File.close();
			std::remove(Temporary.c_str());
			return false;
		}
	}
	// The stream's scope has ended, so the file is closed before it takes the target's name.
	if (std::rename(Temporary.c_str(), Target.c_str()) != 0)
	{
		std::remove(Temporary.c_str());
		return false;
	}
	return true;
}

void AppendUTF16(std::string& Out, char32_t Code, bool bBigEndian)
{
	auto Put = [&](uint16 Unit) {
		const char High = static_cast<char>(Unit >> 8);
		const char Low = static_cast<char>(Unit & 0xFF);
		Out.push_back(bBigEndian ? High : Low);
		Out.push_back(bBigEndian ? Low : High);
	};
	if (Code >= 0x10000 && Code <= 0x10FFFF)
	{
		// Splits a code beyond 16 bits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper
		// bits give 0xD83D and lower ten bits 0xDE00.
		Code -= 0x10000;
		Put(static_cast<uint16>(0xD800 + (Code >> 10)));
		Put(static_cast<uint16>(0xDC00 + (Code & 0x3FF)));
	}
	else
	{
		// Codes above 0x10FFFF have no UTF-16 form and become the replacement character.
		Put(static_cast<uint16>(Code <= 0xFFFF ? Code : 0xFFFD));
	}
}

FString DecodeUTF16(const std::string& Bytes, size_t Start, bool bBigEndian)
{
	FString Result;
	auto Unit = [&](size_t I) {
		const auto A = static_cast<unsigned char>(Bytes[I]);
		const auto B = static_cast<unsigned char>(Bytes[I + 1]);
		return static_cast<uint16>(bBigEndian ? (A << 8) | B : (B << 8) | A);
	};
	// Needs two bytes for each unit, so an odd last byte is ignored.
	for (size_t I = Start; I + 1 < Bytes.size(); I += 2)
	{
		const uint16 U = Unit(I);
		if (U == 0) break;
		// The second unit ends at I + 3, so that byte must exist before the pair is read.
		if (U >= 0xD800 && U <= 0xDBFF && I + 3 < Bytes.size())
		{
			const uint16 L = Unit(I + 2);
			if (L >= 0xDC00 && L <= 0xDFFF)
			{
				// Reverses the split in AppendUTF16: 0xD83D and 0xDE00 give 0x1F600. The extra
				// step of 2 below skips the second unit.
				Result.AppendChar(static_cast<TCHAR>(0x10000 + ((U - 0xD800) << 10) + (L - 0xDC00)));
				I += 2;
				continue;
			}
		}
		// A surrogate without its partner is replaced, and the unit after it is still decoded by
		// itself.
		Result.AppendChar(static_cast<TCHAR>((U >= 0xD800 && U <= 0xDFFF) ? 0xFFFD : U));
	}
	return Result;
}
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 /*Flags*/)
{
	std::string Bytes;
	// A failed read returns before Result is touched, so the caller keeps its old contents.
	if (!ReadBytes(Filename, Bytes)) return false;
	Result.Reset(static_cast<int32>(Bytes.size()));
	Result.Append(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
	return true;
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, uint32 /*Flags*/)
{
	std::string Bytes;
	if (!ReadBytes(Filename, Bytes)) return false;
	const auto At = [&](size_t I) { return static_cast<unsigned char>(Bytes[I]); };
	// The marks are tested from the start of the file and left out of the text. A file without one
	// is read as UTF-8, which also covers the plain ASCII that ForceAnsi writes.
	if (Bytes.size() >= 2 && At(0) == 0xFF && At(1) == 0xFE)
		Result = DecodeUTF16(Bytes, 2, false);
	else if (Bytes.size() >= 2 && At(0) == 0xFE && At(1) == 0xFF)
		Result = DecodeUTF16(Bytes, 2, true);
	else if (Bytes.size() >= 3 && At(0) == 0xEF && At(1) == 0xBB && At(2) == 0xBF)
		Result = FString(FUTF8ToTCHAR(Bytes.data() + 3, static_cast<int32>(Bytes.size() - 3)).Get());
	else
		Result = FString(FUTF8ToTCHAR(Bytes.data(), static_cast<int32>(Bytes.size())).Get());
	return true;
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions)
{
	bool bAllAscii = true;
	for (const TCHAR* P = *String; *P; ++P) bAllAscii &= static_cast<uint32>(*P) < 0x80;
	// AutoDetect writes plain bytes when nothing would be lost and little-endian UTF-16 otherwise.
	if (EncodingOptions == EEncodingOptions::AutoDetect) EncodingOptions = bAllAscii ? EEncodingOptions::ForceAnsi : EEncodingOptions::ForceUnicode;

	std::string Bytes;
	switch (EncodingOptions)
	{
	case EEncodingOptions::ForceUnicode:
		Bytes = "\xFF\xFE";
		for (const TCHAR* P = *String; *P; ++P) AppendUTF16(Bytes, static_cast<char32_t>(*P), false);
		break;
	case EEncodingOptions::ForceUTF8:
		Bytes = "\xEF\xBB\xBF";
		Bytes += FTCHARToUTF8(*String).Get();
		break;
	case EEncodingOptions::ForceAnsi:
		// Characters outside ASCII cannot be kept in plain bytes.
		for (const TCHAR* P = *String; *P; ++P) Bytes.push_back(static_cast<uint32>(*P) < 0x80 ? static_cast<char>(*P) : '?');
		break;
	default:
		// UTF-8 as in ForceUTF8, but without the leading mark.
		Bytes = FTCHARToUTF8(*String).Get();
		break;
	}
	return WriteBytes(Filename, Bytes.data(), Bytes.size());
}
