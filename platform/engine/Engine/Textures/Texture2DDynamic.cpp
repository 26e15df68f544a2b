/*
 * Records a run-time texture's size and format, raising negative sides to 0.
 */
#include "Textures/Texture2DDynamic.h"

DEFINE_UCLASS(UTexture2DDynamic)

void UTexture2DDynamic::Init(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat)
{
	SizeX = FMath::Max(InSizeX, 0);
	SizeY = FMath::Max(InSizeY, 0);
	Format = InFormat;
}
