#pragma once

// The one way the programs read a file that a user, a scene or a catalog
// names. The path is opened first and checked through the descriptor, so
// the checks apply to the file that is read (no check-then-open race); it
// is opened without blocking, so a FIFO never waits for a writer; a folder,
// a device or a pipe is refused before a byte is read. A whole-file read
// reads at most one byte past its bound, so a file that grows while it is
// read is refused too rather than followed without end.
//
// Plain C++ on purpose: the scene-file parse below the engine uses it too.
// Each reader words the reasons in its own messages.

#include <cstddef>
#include <cstdint>
#include <string>

enum class ERegularFileProblem : uint8_t
{
	None,
	Missing, // nothing at the path
	NotARegularFile, // a folder, a pipe, a device
	Unreadable, // no permission, or reading failed part-way
	TooLarge // more bytes than the reader takes
};

class FRegularFile
{
public:
	// Opens the file at Utf8Path for reading; GetProblem() says why not.
	explicit FRegularFile(const char* Utf8Path);
	explicit FRegularFile(const std::string& Utf8Path) : FRegularFile(Utf8Path.c_str()) {}
	~FRegularFile();
	FRegularFile(const FRegularFile&) = delete;
	FRegularFile& operator=(const FRegularFile&) = delete;

	ERegularFileProblem GetProblem() const { return Problem; }
	bool IsOpen() const { return Problem == ERegularFileProblem::None; }
	// A blocking descriptor once open, -1 otherwise.
	int GetDescriptor() const { return Descriptor; }
	// The size when it was opened.
	int64_t GetSize() const { return Size; }
	// The descriptor becomes the caller's to close.
	int Release();

	// Everything from the current offset to the end into Out (replaced),
	// when that is at most MaxBytes; on any problem Out is left alone.
	ERegularFileProblem ReadAll(int64_t MaxBytes, std::string& Out);
	// The same into an engine byte array (SetNumUninitialized/GetData).
	template <typename ArrayType>
	ERegularFileProblem ReadAllToArray(int64_t MaxBytes, ArrayType& Out)
	{
		ArrayType Bytes;
		const auto Resize = [](void* Buffer, size_t Count) {
			ArrayType& Array = *static_cast<ArrayType*>(Buffer);
			Array.SetNumUninitialized(static_cast<int32_t>(Count));
			return reinterpret_cast<char*>(Array.GetData());
		};
		const int64_t ArrayLimit = INT32_MAX - 1;
		const ERegularFileProblem Result = ReadInto(MaxBytes < ArrayLimit ? MaxBytes : ArrayLimit, &Bytes, Resize);
		if (Result == ERegularFileProblem::None) Out = static_cast<ArrayType&&>(Bytes);
		return Result;
	}

private:
	// Resize(Buffer, Count) makes Buffer Count bytes long and returns its data.
	using FResize = char* (*)(void* Buffer, size_t Count);
	ERegularFileProblem ReadInto(int64_t MaxBytes, void* Buffer, FResize Resize);

	int Descriptor = -1;
	int64_t Size = 0;
	ERegularFileProblem Problem = ERegularFileProblem::Missing;
};

// The whole regular file at Utf8Path, when it holds at most MaxBytes.
ERegularFileProblem ReadRegularFile(const char* Utf8Path, int64_t MaxBytes, std::string& Out);
