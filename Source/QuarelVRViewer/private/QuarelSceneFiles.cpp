#include "QuarelSceneFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FString QuarelSceneFiles::ResolvePath(const FString& Path, const FString& SceneFolder)
{
	if (SceneFolder.IsEmpty() || Path.IsEmpty() || !FPaths::IsRelative(Path)) return Path;
	return FPaths::Combine(SceneFolder, Path);
}

bool QuarelSceneFiles::ReadRegularFile(const FString& Path, int64 MaxBytes, TArray<uint8>& OutBytes)
{
	// Opened first and then checked through the descriptor, so the checks
	// apply to the file that is read. Non-blocking, so that opening a FIFO
	// does not wait for a writer.
	const int Descriptor = ::open(TCHAR_TO_UTF8(*Path), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (Descriptor < 0) return false;
	struct stat Status;
	const bool bReadable = ::fstat(Descriptor, &Status) == 0 && S_ISREG(Status.st_mode) && Status.st_size >= 0 &&
						   Status.st_size <= FMath::Min<int64>(MaxBytes, MAX_int32);
	TArray<uint8> Bytes;
	bool bComplete = false;
	if (bReadable)
	{
		Bytes.SetNumUninitialized(static_cast<int32>(Status.st_size));
		int64 Done = 0;
		while (Done < Status.st_size)
		{
			const ssize_t Read = ::read(Descriptor, Bytes.GetData() + Done, static_cast<size_t>(Status.st_size - Done));
			if (Read < 0 && errno == EINTR) continue;
			if (Read <= 0) break;
			Done += Read;
		}
		bComplete = Done == Status.st_size;
	}
	::close(Descriptor);
	if (!bComplete) return false;
	OutBytes = std::move(Bytes);
	return true;
}
