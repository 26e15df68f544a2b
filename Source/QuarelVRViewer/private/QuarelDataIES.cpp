// Light profiles of the scene database: parsed from IES files on each call,
// cached by path for later look-ups.

#include "QuarelData.h"

#include "QuarelIESReader.h"
#include "Textures/TextureLightProfile.h"

UTextureLightProfile* UQuarelData::LoadIESLight(const FString& Path)
{
	const QuarelIESReader Reader(Path);
	UTextureLightProfile* Profile = Reader.getTexture();
	if (!Profile) return nullptr;
	Textures.Add(Profile);
	TextureCache.Add(Path, Profile);
	return Profile;
}
