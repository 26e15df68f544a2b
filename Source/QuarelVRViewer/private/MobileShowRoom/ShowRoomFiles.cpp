#include "MobileShowRoom/ShowRoomFiles.h"

#include "HAL/RegularFile.h"
#include "Serialization/JsonSerializer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ShowRoomFiles
{
namespace
{
// Larger than any catalog or package file; a bigger one is no showroom file.
constexpr int64 MaxTextBytes = 64ll * 1024 * 1024;
}

FString ReadText(const FString& Path)
{
	std::string Bytes;
	if (ReadRegularFile(FTCHARToUTF8(*Path).Get(), MaxTextBytes, Bytes) != ERegularFileProblem::None) return FString();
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
