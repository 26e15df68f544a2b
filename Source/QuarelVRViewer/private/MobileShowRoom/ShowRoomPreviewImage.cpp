/*
 * Turns an image file into BGRA pixels no larger than a given bound, and such pixels into a
 * texture. Decode reads and unpacks the file, asks FittedSize for the target size and calls
 * ScaledDown only when that differs. It creates no texture; that is left to MakeTexture, so
 * decoding can run on a background thread.
 */
#include "MobileShowRoom/ShowRoomPreviewImage.h"

#include "IImageWrapperModule.h"
#include "MobileShowRoom/ShowRoomFiles.h"
#include "Textures/Texture2D.h"

#include <cstring>

namespace ShowRoomPreviewImage
{
bool Decode(IImageWrapperModule& Module, const FString& Path, const FIntPoint& MaxSize, FShowRoomPreviewPixels& Out)
{
	int32 Dot = INDEX_NONE;
	if (!Path.FindLastChar(TEXT('.'), Dot)) return false;
	// Matches ".jpg" and ".jpeg" in either case; any other extension is decoded as PNG.
	const bool bJpeg = Path.Mid(Dot).Contains(TEXT("J"), ESearchCase::IgnoreCase);
	TSharedPtr<IImageWrapper> Decoder = Module.CreateImageWrapper(bJpeg ? EImageFormat::JPEG : EImageFormat::PNG);
	TArray<uint8> Bytes;
	if (!Decoder) return false;
	if (!ShowRoomFiles::ReadBytes(Path, Bytes)) return false;
	// Decoding goes into a local, so Out is unchanged on failure.
	FShowRoomPreviewPixels Decoded;
	if (!Decoder->SetCompressed(Bytes.GetData(), Bytes.Num()) || !Decoder->GetRaw(ERGBFormat::BGRA, 8, Decoded.BGRA)) return false;
	Decoded.Width = Decoder->GetWidth();
	Decoded.Height = Decoder->GetHeight();
	const FIntPoint Size = FittedSize(Decoded.Width, Decoded.Height, MaxSize);
	Out = Size.X == Decoded.Width && Size.Y == Decoded.Height ? std::move(Decoded) : ScaledDown(Decoded, Size);
	return true;
}

FIntPoint FittedSize(int32 Width, int32 Height, const FIntPoint& MaxSize)
{
	if (MaxSize.X <= 0 || MaxSize.Y <= 0 || Width <= 0 || Height <= 0 || (Width <= MaxSize.X && Height <= MaxSize.Y)) return FIntPoint(Width, Height);
	// 64 bits keep the products from overflowing. For 1000 by 333 within 300 by 300, 300000 >=
	// 99900, so the width becomes 300 and the height (99900 + 500) / 1000 = 100. The floor of 1
	// keeps a very thin image from vanishing.
	const int64 W = Width, H = Height, MaxW = MaxSize.X, MaxH = MaxSize.Y;
	// The tighter side meets its bound; the other keeps the aspect, rounded.
	if (W * MaxH >= H * MaxW) return FIntPoint(static_cast<int32>(MaxW), static_cast<int32>(std::max<int64>(1, (H * MaxW + W / 2) / W)));
	return FIntPoint(static_cast<int32>(std::max<int64>(1, (W * MaxH + H / 2) / H)), static_cast<int32>(MaxH));
}

FShowRoomPreviewPixels ScaledDown(const FShowRoomPreviewPixels& Source, const FIntPoint& Size)
{
	FShowRoomPreviewPixels Target;
	Target.Width = Size.X;
	Target.Height = Size.Y;
	Target.BGRA.SetNumUninitialized(Size.X * Size.Y * 4);
	const int64 W = Source.Width, H = Source.Height;
	for (int64 Y = 0; Y < Size.Y; ++Y)
	{
		// Each target pixel averages a box of source pixels. Scaling 5 rows to 2 gives rows 0 to 1
		// and rows 2 to 4, with no gap or overlap. At least one row is taken, so Count is never 0.
		const int64 Top = Y * H / Size.Y, Bottom = std::max(Top + 1, (Y + 1) * H / Size.Y);
		for (int64 X = 0; X < Size.X; ++X)
		{
			const int64 Left = X * W / Size.X, Right = std::max(Left + 1, (X + 1) * W / Size.X);
			uint64 Sum[4] = {0, 0, 0, 0};
			for (int64 SY = Top; SY < Bottom; ++SY)
			{
				const uint8* Row = Source.BGRA.GetData() + (SY * W + Left) * 4;
				for (int64 SX = Left; SX < Right; ++SX, Row += 4)
				{
					for (int32 C = 0; C < 4; ++C) Sum[C] += Row[C];
				}
			}
			const uint64 Count = static_cast<uint64>((Bottom - Top) * (Right - Left));
			uint8* Out = Target.BGRA.GetData() + (Y * Size.X + X) * 4;
			// Adding half the count rounds to nearest: 10 and 13 give (23 + 1) / 2 = 12.
			for (int32 C = 0; C < 4; ++C) Out[C] = static_cast<uint8>((Sum[C] + Count / 2) / Count);
		}
	}
	return Target;
}

UTexture2D* MakeTexture(const FShowRoomPreviewPixels& Pixels)
{
	if (Pixels.Width <= 0 || Pixels.Height <= 0) return nullptr;
	UTexture2D* Texture = UTexture2D::CreateTransient(Pixels.Width, Pixels.Height, PF_B8G8R8A8);
	if (!Texture) return nullptr;
	FByteBulkData& Level0 = Texture->PlatformData->Mips[0].BulkData;
	void* Texels = Level0.Lock(LOCK_READ_WRITE);
	// The sizes must match exactly, or the copy would run past one of the buffers.
	if (Texels && Level0.GetBulkDataSize() == Pixels.BGRA.Num()) std::memcpy(Texels, Pixels.BGRA.GetData(), Pixels.BGRA.Num());
	Level0.Unlock();
	// Comes after the copy and the unlock, because the render resource is built from the mip's
	// data.
	Texture->UpdateResource();
	return Texture;
}
}
