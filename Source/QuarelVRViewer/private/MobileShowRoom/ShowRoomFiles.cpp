#include "MobileShowRoom/ShowRoomFiles.h"

#include "Serialization/JsonSerializer.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ShowRoomFiles
{
FString ReadText(const FString& Path)
{
	const FTCHARToUTF8 NativePath(*Path);
	// Only regular files: a FIFO or device would block or never end.
	struct stat Info;
	if (::stat(NativePath.Get(), &Info) != 0 || !S_ISREG(Info.st_mode)) return FString();
	FILE* File = std::fopen(NativePath.Get(), "rb");
	if (!File) return FString();
	std::string Bytes;
	char Buffer[65536];
	size_t Read = 0;
	while ((Read = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0) Bytes.append(Buffer, Read);
	std::fclose(File);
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
