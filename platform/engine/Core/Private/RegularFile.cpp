#include "HAL/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FRegularFile::FRegularFile(const char* Utf8Path)
{
	Descriptor = Utf8Path ? ::open(Utf8Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
	if (Descriptor < 0)
	{
		Problem = !Utf8Path || errno == ENOENT || errno == ENOTDIR ? ERegularFileProblem::Missing : ERegularFileProblem::Unreadable;
		return;
	}
	struct stat Status;
	const int Flags = ::fcntl(Descriptor, F_GETFL);
	if (::fstat(Descriptor, &Status) != 0)
		Problem = ERegularFileProblem::Unreadable;
	else if (!S_ISREG(Status.st_mode))
		Problem = ERegularFileProblem::NotARegularFile;
	// Reads of a regular file then wait for the disk as usual.
	else if (Flags < 0 || ::fcntl(Descriptor, F_SETFL, Flags & ~O_NONBLOCK) != 0)
		Problem = ERegularFileProblem::Unreadable;
	else
	{
		Problem = ERegularFileProblem::None;
		Size = static_cast<int64_t>(Status.st_size);
		return;
	}
	::close(Descriptor);
	Descriptor = -1;
}

FRegularFile::~FRegularFile()
{
	if (Descriptor >= 0) ::close(Descriptor);
}

int FRegularFile::Release()
{
	const int Released = Descriptor;
	Descriptor = -1;
	return Released;
}

ERegularFileProblem FRegularFile::ReadInto(int64_t MaxBytes, void* Buffer, FResize Resize)
{
	if (!IsOpen()) return Problem;
	if (MaxBytes < 0) MaxBytes = 0;
	if (Size > MaxBytes) return ERegularFileProblem::TooLarge;
	// One byte more than the bound tells a file that grew past it. The size
	// at the open is only the first guess: a file may grow or shrink (and
	// some report 0), so the buffer grows as needed.
	const int64_t Limit = MaxBytes + 1;
	int64_t Capacity = std::min(Size + 1, Limit);
	char* Data = Resize(Buffer, static_cast<size_t>(Capacity));
	int64_t Done = 0;
	for (;;)
	{
		if (Done == Capacity)
		{
			if (Capacity == Limit) return ERegularFileProblem::TooLarge;
			Capacity = std::min(Capacity * 2, Limit);
			Data = Resize(Buffer, static_cast<size_t>(Capacity));
		}
		const ssize_t Read = ::read(Descriptor, Data + Done, static_cast<size_t>(Capacity - Done));
		if (Read < 0 && errno == EINTR) continue;
		if (Read < 0) return ERegularFileProblem::Unreadable;
		if (Read == 0) break;
		Done += Read;
	}
	Resize(Buffer, static_cast<size_t>(Done));
	return ERegularFileProblem::None;
}

ERegularFileProblem FRegularFile::ReadAll(int64_t MaxBytes, std::string& Out)
{
	std::string Bytes;
	const auto Resize = [](void* Text, size_t Count) {
		std::string& String = *static_cast<std::string*>(Text);
		String.resize(Count);
		return &String[0];
	};
	// Never more than a string holds.
	const int64_t StringLimit = static_cast<int64_t>(std::min<size_t>(Bytes.max_size() - 1, INT64_MAX - 1));
	const ERegularFileProblem Result = ReadInto(std::min(MaxBytes, StringLimit), &Bytes, Resize);
	if (Result == ERegularFileProblem::None) Out = std::move(Bytes);
	return Result;
}

ERegularFileProblem ReadRegularFile(const char* Utf8Path, int64_t MaxBytes, std::string& Out)
{
	return FRegularFile(Utf8Path).ReadAll(MaxBytes, Out);
}
