/*
 * Joins a relative path onto the scene's folder and loads whole files through FRegularFile,
 * folding each kind of read problem into one false.
 */
#include "QuarelSceneFiles.h"

#include "HAL/RegularFile.h"

FString QuarelSceneFiles::ResolvePath(const FString& Path, const FString& SceneFolder)
{
	if (SceneFolder.IsEmpty() || Path.IsEmpty() || !FPaths::IsRelative(Path)) return Path;
	return FPaths::Combine(SceneFolder, Path);
}

bool QuarelSceneFiles::ReadRegularFile(const FString& Path, int64 MaxBytes, TArray<uint8>& OutBytes)
{
	return FRegularFile(TCHAR_TO_UTF8(*Path)).ReadAllToArray(MaxBytes, OutBytes) == ERegularFileProblem::None;
}
