#pragma once

// Reading the files a scene file names (textures and the like). Their paths
// come from the file, so they are resolved against the scene's folder and
// read only when they name a regular file of bounded size.

#include "CoreMinimal.h"

namespace QuarelSceneFiles
{
// A relative path is taken relative to SceneFolder (when given); an
// absolute path, or any path without a folder, is returned as it is.
FString ResolvePath(const FString& Path, const FString& SceneFolder);

// Reads the whole file into OutBytes. False, with OutBytes untouched, when
// the path is not a regular file (a folder, a device, a pipe), cannot be
// read, or is larger than MaxBytes; the size is checked before anything is
// allocated.
bool ReadRegularFile(const FString& Path, int64 MaxBytes, TArray<uint8>& OutBytes);
}
