#pragma once

// UTF-8 <-> engine text. Conversions read up to the first NUL (or the given
// length, whichever comes first); invalid UTF-8 becomes U+FFFD and
// characters outside Unicode are written as U+FFFD.
//
// The macros give a pointer that lives until the end of the full expression:
//   FString Name = UTF8_TO_TCHAR(Message.name().c_str());
//   fopen(TCHAR_TO_UTF8(*Path), "rb");

#include "CoreTypes.h"

#include <string>

class FUTF8ToTCHAR
{
public:
	explicit FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength = -1);
	const TCHAR* Get() const { return Converted.c_str(); }
	int32 Length() const { return static_cast<int32>(Converted.size()); }

private:
	friend class FString; // takes the converted text without a copy
	std::wstring Converted;
};

class FTCHARToUTF8
{
public:
	explicit FTCHARToUTF8(const TCHAR* Source, int32 SourceLength = -1);
	const ANSICHAR* Get() const { return Converted.c_str(); }
	int32 Length() const { return static_cast<int32>(Converted.size()); }

private:
	std::string Converted;
};

#define UTF8_TO_TCHAR(Text) (FUTF8ToTCHAR((const ANSICHAR*)(Text)).Get())
#define TCHAR_TO_UTF8(Text) (FTCHARToUTF8((const TCHAR*)(Text)).Get())
// The engine's ANSI text is taken as UTF-8 here.
#define ANSI_TO_TCHAR(Text) UTF8_TO_TCHAR(Text)
#define TCHAR_TO_ANSI(Text) TCHAR_TO_UTF8(Text)
