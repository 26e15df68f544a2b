#pragma once

// Whole-file reads and writes. Writes go to a temporary file beside the
// target that then replaces it, so a failed write never leaves a truncated file.

#include "Containers/UnrealString.h"

struct FFileHelper
{
	enum class EEncodingOptions
	{
		// Plain bytes when every character is ASCII, else UTF-16LE with a byte-order mark.
		AutoDetect,
		ForceAnsi,
		ForceUnicode,
		ForceUTF8,
		ForceUTF8WithoutBOM
	};

	static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags = 0);
	// Reads UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order mark.
	static bool LoadFileToString(FString& Result, const TCHAR* Filename, uint32 Flags = 0);
	static bool SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect);
};
