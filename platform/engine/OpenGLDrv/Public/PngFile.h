#pragma once

// Writing pictures as 8-bit RGBA PNG files (libpng).

#include "CoreMinimal.h"

namespace OpenGLDrv
{
// Pixels: Width x Height, rows top to bottom. False with Error naming the file and the reason.
bool WritePng(const FString& Path, int32 Width, int32 Height, const TArray<FColor>& Pixels, FString& Error);
}
