/*
 * Copies a texture's platform data, level by level, into a resource that keeps its own bytes.
 */
#include "Textures/TextureResource.h"

#include "Textures/TexturePlatformData.h"

FTextureResource::FTextureResource(const FTexturePlatformData* PlatformData, bool bInSRGB) : bSRGB(bInSRGB)
{
	if (!PlatformData) return;
	SizeX = PlatformData->SizeX;
	SizeY = PlatformData->SizeY;
	NumSlices = PlatformData->NumSlices;
	PixelFormat = PlatformData->PixelFormat;
	for (const FTexture2DMipMap& Mip : PlatformData->Mips)
	{
		// The entry is added before the lock is tried, so an unreadable level keeps its index and
		// size, with no bytes.
		FTextureMipSnapshot& Snapshot = Mips[Mips.AddDefaulted()];
		Snapshot.SizeX = Mip.SizeX;
		Snapshot.SizeY = Mip.SizeY;
		// A level locked by someone else is taken as empty rather than read mid-change.
		if (const void* Bytes = Mip.BulkData.LockReadOnly())
		{
			Snapshot.Bytes.Append(static_cast<const uint8*>(Bytes), static_cast<int32>(Mip.BulkData.GetBulkDataSize()));
			Mip.BulkData.Unlock();
		}
	}
}
