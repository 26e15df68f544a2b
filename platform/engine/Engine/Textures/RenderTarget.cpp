/*
 * Reads a surface back as linear or 8-bit colours. ReadPixels goes through ReadLinearColorPixels,
 * which checks the rectangle, flushes the rendering commands and lets the subclass's ReadSurface
 * fetch the pixels, and then converts them one by one.
 */
#include "Textures/RenderTarget.h"

#include "Rendering/RenderingThread.h"

bool FRenderTarget::ResolveRect(FIntRect& InOutRect) const
{
	const FIntPoint Size = GetSizeXY();
	// Only the all-zero rectangle stands for the whole surface; a zero-sized one at (5, 5) is
	// refused below as empty.
	if (InOutRect.Width() == 0 && InOutRect.Height() == 0 && InOutRect.Min == FIntPoint(0, 0)) InOutRect = FIntRect(FIntPoint(0, 0), Size);
	return !InOutRect.IsEmpty() && InOutRect.Min.X >= 0 && InOutRect.Min.Y >= 0 && InOutRect.Max.X <= Size.X && InOutRect.Max.Y <= Size.Y;
}

bool FRenderTarget::ReadLinearColorPixels(TArray<FLinearColor>& OutImageData, FReadSurfaceDataFlags /*InFlags*/, FIntRect InRect)
{
	OutImageData.Reset();
	if (!ResolveRect(InRect)) return false;
	// What was drawn so far must have landed before it is read.
	FlushRenderingCommands();
	ReadSurface(InRect, OutImageData);
	return true;
}

bool FRenderTarget::ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags InFlags, FIntRect InRect)
{
	OutImageData.Reset();
	TArray<FLinearColor> Linear;
	if (!ReadLinearColorPixels(Linear, InFlags, InRect)) return false;
	OutImageData.Reserve(Linear.Num());
	for (const FLinearColor& Pixel : Linear) OutImageData.Add(Pixel.GetClamped().ToFColor(InFlags.GetLinearToGamma()));
	return true;
}
