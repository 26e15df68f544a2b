#include "MobileShowRoom/ShowRoomFiles.h"

#include "Serialization/JsonSerializer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ShowRoomFiles
{
FString ReadText(const FString& Path)
{
	// Checked through the descriptor, so the check applies to the file read;
	// non-blocking, so a FIFO does not wait for a writer. Only regular files,
	// read to their end whatever size they had when opened.
	const int Descriptor = ::open(FTCHARToUTF8(*Path).Get(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (Descriptor < 0) return FString();
	struct stat Info;
	std::string Bytes;
	if (::fstat(Descriptor, &Info) == 0 && S_ISREG(Info.st_mode))
	{
		char Buffer[65536];
		for (;;)
		{
			const ssize_t Read = ::read(Descriptor, Buffer, sizeof(Buffer));
			if (Read < 0 && errno == EINTR) continue;
			if (Read < 0) Bytes.clear(); // a failed read is no file
			if (Read <= 0) break;
			Bytes.append(Buffer, static_cast<size_t>(Read));
		}
	}
	::close(Descriptor);
	return FString(FUTF8ToTCHAR(Bytes.data(), static_cast<int32>(Bytes.size())).Get());
}

TSharedPtr<FJsonObject> ParseObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object)) return TSharedPtr<FJsonObject>();
	return Object;
}

FString WritePretty(const TSharedPtr<FJsonObject>& Object)
{
	FString Text;
	if (!Object) return Text;
	FJsonSerializer::Serialize(Object.ToSharedRef(), TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text, 0));
	return Text;
}

bool IsContainedPath(const FString& Piece)
{
	const int32 Length = Piece.Len();
	if (Length > 0 && (Piece[0] == TEXT('/') || Piece[0] == TEXT('\\'))) return false;
	if (Length > 1 && Piece[1] == TEXT(':')) return false;
	int32 ComponentStart = 0;
	for (int32 I = 0; I <= Length; ++I)
	{
		const bool bEnd = I == Length;
		if (!bEnd && Piece[I] == TEXT('\0')) return false;
		if (bEnd || Piece[I] == TEXT('/') || Piece[I] == TEXT('\\'))
		{
			if (I - ComponentStart == 2 && Piece[ComponentStart] == TEXT('.') && Piece[ComponentStart + 1] == TEXT('.')) return false;
			ComponentStart = I + 1;
		}
	}
	return true;
}

FString TemporaryPathFor(const FString& Path)
{
	return Path + TEXT(".tmp");
}

bool RenameOver(const FString& From, const FString& To)
{
	return std::rename(FTCHARToUTF8(*From).Get(), FTCHARToUTF8(*To).Get()) == 0;
}

namespace
{
bool WriteAllAndSync(int Descriptor, const std::string& Bytes)
{
	size_t Written = 0;
	while (Written < Bytes.size())
	{
		const ssize_t Count = ::write(Descriptor, Bytes.data() + Written, Bytes.size() - Written);
		if (Count <= 0) return false;
		Written += static_cast<size_t>(Count);
	}
	return ::fsync(Descriptor) == 0;
}
}

bool ReplaceText(const FString& Path, const FString& Text, const FMoveOver& MoveOver)
{
	const FString Temporary = TemporaryPathFor(Path);
	const std::string NativeTemporary = FTCHARToUTF8(*Temporary).Get();
	const int Descriptor = ::open(NativeTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
	if (Descriptor < 0) return false;
	const FTCHARToUTF8 Utf8(*Text, Text.Len());
	const bool bWritten = WriteAllAndSync(Descriptor, std::string(Utf8.Get(), Utf8.Length()));
	const bool bClosed = ::close(Descriptor) == 0;
	if (bWritten && bClosed && MoveOver(Temporary, Path)) return true;
	::unlink(NativeTemporary.c_str());
	return false;
}
}
