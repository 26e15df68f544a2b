#pragma once

// The readers take a path: each input goes to a file of its own process.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string WriteFuzzInput(const char* Extension, const uint8_t* Data, size_t Size)
{
	const std::string Path = "/tmp/quarel-fuzz-" + std::to_string(getpid()) + Extension;
	if (FILE* File = std::fopen(Path.c_str(), "wb"))
	{
		if (Size > 0) std::fwrite(Data, 1, Size, File);
		std::fclose(File);
	}
	return Path;
}
