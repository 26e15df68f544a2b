/*
 * Reads showroom files under a size limit and rewrites them through a temporary file. Reading runs
 * from ReadBytes to ReadText, whose text ParseObject can take. ReplaceText follows a fixed order:
 * resolve a link, write and sync the temporary, set its mode, move it into place, sync the folder.
 * RemoveStaleTemporary derives the temporary's name by the same two steps as ReplaceText, so both
 * must change together.
 */
#include "MobileShowRoom/ShowRoomFiles.h"

#include "HAL/RegularFile.h"
#include "Serialization/JsonSerializer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ShowRoomFiles
{
bool ReadBytes(const FString& Path, TArray<uint8>& OutBytes, bool* bOutTooLarge)
{
	if (bOutTooLarge) *bOutTooLarge = false;
	FRegularFile File(FTCHARToUTF8(*Path).Get());
	if (!File.IsOpen()) return false;
	// The size is checked before any byte is read; the limit is passed on to the read as well, for
	// a file that grows in between.
	if (File.GetSize() > MaxFileBytes)
	{
		ReportTooLarge(Path, File.GetSize());
		if (bOutTooLarge) *bOutTooLarge = true;
		return false;
	}
	const ERegularFileProblem Problem = File.ReadAllToArray(MaxFileBytes, OutBytes);
	if (Problem == ERegularFileProblem::TooLarge)
	{
		// The real size is not known here, so the smallest size over the limit is reported.
		ReportTooLarge(Path, MaxFileBytes + 1); // it grew while read
		if (bOutTooLarge) *bOutTooLarge = true;
	}
	return Problem == ERegularFileProblem::None;
}

FString ReadText(const FString& Path, bool* bOutTooLarge)
{
	TArray<uint8> Bytes;
	// An empty result also stands for an empty file; the flag singles out only the too large case.
	if (!ReadBytes(Path, Bytes, bOutTooLarge)) return FString();
	return FString(FUTF8ToTCHAR(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num()).Get());
}

void Report(const FString& Line)
{
	std::fprintf(stderr, "Showroom: %s\n", TCHAR_TO_UTF8(*Line));
	std::fflush(stderr);
}

void ReportTooLarge(const FString& Path, int64 Bytes)
{
	Report(FString::Printf(TEXT("%s is not read: %lld bytes, more than the %lld a showroom file may have"), *Path, static_cast<long long>(Bytes),
		static_cast<long long>(MaxFileBytes)));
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
	// The loop goes one step past the last character so that the final component is checked too.
	// In "a/.." the slash moves ComponentStart to 2, and at I = 4 the two characters left are both
	// dots, so the piece is refused; "a/..b" has a component of three and passes.
	for (int32 I = 0; I <= Length; ++I)
	{
		const bool bEnd = I == Length;
		// A native path ends at the first NUL, so the file opened would not be the one checked
		// here.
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
	// The temporary lies in the same folder as the file, because a rename cannot cross file
	// systems.
	return Path + TEXT(".tmp");
}

bool RenameOver(const FString& From, const FString& To)
{
	return std::rename(FTCHARToUTF8(*From).Get(), FTCHARToUTF8(*To).Get()) == 0;
}

FString RewrittenPath(const FString& Path)
{
	const std::string Native = FTCHARToUTF8(*Path).Get();
	struct stat Info;
	// lstat describes the link itself, where stat would follow it and never report a link.
	if (::lstat(Native.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return Path;
	char* Target = ::realpath(Native.c_str(), nullptr);
	if (!Target) return Path;
	const FString Resolved = UTF8_TO_TCHAR(Target);
	// realpath allocates its result when given a null buffer, so it is freed here, after the copy.
	std::free(Target);
	return Resolved;
}

void RemoveStaleTemporary(const FString& Path)
{
	// The link is resolved first, since the temporary lies beside the link's target and not beside
	// the link.
	const std::string Temporary = FTCHARToUTF8(*TemporaryPathFor(RewrittenPath(Path))).Get();
	struct stat Info;
	if (::lstat(Temporary.c_str(), &Info) == 0 && S_ISREG(Info.st_mode)) ::unlink(Temporary.c_str());
}

namespace
{
bool WriteAllAndSync(int Descriptor, const std::string& Bytes)
{
	size_t Written = 0;
	while (Written < Bytes.size())
	{
		// A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
		// byte 4 with 6 left. An interrupted call is repeated, while a count of 0 ends the loop as
		// a failure so that it cannot spin.
		const ssize_t Count = ::write(Descriptor, Bytes.data() + Written, Bytes.size() - Written);
		if (Count < 0 && errno == EINTR) continue;
		if (Count <= 0) return false;
		Written += static_cast<size_t>(Count);
	}
	// The bytes must be on disk before the rename, or a power loss could leave the new name on
	// incomplete contents.
	return ::fsync(Descriptor) == 0;
}

FString Failed(const TCHAR* What, const FString& Path, int Error)
{
	// strerror(0) would describe a success, so the reason is left out.
	if (Error == 0) return FString::Printf(TEXT("%s %s failed"), What, *Path);
	return FString::Printf(TEXT("%s %s failed: %s"), What, *Path, UTF8_TO_TCHAR(std::strerror(Error)));
}

// The folder's entry for the renamed file is on disk only once the folder is synced.
int SyncFolderOf(const std::string& Path)
{
	const size_t Slash = Path.find_last_of('/');
	// "a" gives ".", "/a" gives "/", and "dir/a" gives "dir".
	const std::string Folder = Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string("/") : Path.substr(0, Slash);
	const int Descriptor = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (Descriptor < 0) return errno;
	// errno is saved before close can change it.
	const int Error = ::fsync(Descriptor) == 0 ? 0 : errno;
	::close(Descriptor);
	return Error;
}
}

bool ReplaceText(const FString& Link, const FString& Text, const FMoveOver& MoveOver, FString& OutReason)
{
	// A link's target is what is replaced, so the link stays a link and
	// whatever else names the target sees the new text.
	const FString Path = RewrittenPath(Link);
	// This mode stays in use when there is no file at Path yet.
	mode_t Mode = 0644;
	struct stat Info;
	if (::stat(FTCHARToUTF8(*Path).Get(), &Info) == 0)
	{
		Mode = Info.st_mode & 07777;
		// Renaming over a file nobody may write would undo that choice.
		if ((Mode & 0222) == 0)
		{
			OutReason = FString::Printf(TEXT("%s is read-only (mode %04o): it is not rewritten"), *Path, static_cast<unsigned>(Mode));
			return false;
		}
	}
	const FString Temporary = TemporaryPathFor(Path);
	const std::string NativeTemporary = FTCHARToUTF8(*Temporary).Get();
	// Private until it has the file's own mode, just before it takes its place.
	const int Descriptor = ::open(NativeTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (Descriptor < 0)
	{
		OutReason = Failed(TEXT("creating"), Temporary, errno);
		return false;
	}
	const FTCHARToUTF8 Utf8(*Text, Text.Len());
	// The mode is set with fchmod because the file was created with 0600, and because the umask
	// does not apply to fchmod.
	const bool bWritten = WriteAllAndSync(Descriptor, std::string(Utf8.Get(), Utf8.Length())) && ::fchmod(Descriptor, Mode) == 0;
	int Error = bWritten ? 0 : errno;
	const bool bClosed = ::close(Descriptor) == 0;
	// A close error is kept only when the writing succeeded, so the first failure is the one told.
	if (bWritten && !bClosed) Error = errno;
	if (!bWritten || !bClosed)
	{
		OutReason = Failed(TEXT("writing"), Temporary, Error);
	}
	else
	{
		// MoveOver can be any function and may fail without setting errno; clearing it keeps an
		// older error out of OutReason.
		errno = 0;
		if (MoveOver(Temporary, Path))
		{
			// The catalog is replaced; a folder that cannot be synced is told, not undone.
			if (const int SyncError = SyncFolderOf(FTCHARToUTF8(*Path).Get())) Report(Failed(TEXT("syncing the folder of"), Path, SyncError));
			return true;
		}
		OutReason = Failed(TEXT("replacing"), Path, errno);
	}
	::unlink(NativeTemporary.c_str());
	return false;
}
}
