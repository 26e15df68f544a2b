/*
 * Keeps one GL cube texture matching the cube map last asked for. Bind checks the image's layout
 * first, uploads it only when the cube or its update count differs from the last upload, then
 * leaves it bound at the environment unit with unit 0 active. Both Bind and the destructor call
 * GL, so the context has to be current.
 */
#include "GLEnvironmentMap.h"

#include "GLShaders.h"

#include "Textures/TextureCube.h"

FGLEnvironmentMap::~FGLEnvironmentMap()
{
	if (Name) glDeleteTextures(1, &Name);
}

bool FGLEnvironmentMap::Bind(const UTextureCube* Cube)
{
	const FTexturePlatformData* Data = Cube ? Cube->PlatformData : nullptr;
	const int32 SizeX = Cube ? Cube->GetSizeX() : 0;
	const int32 SizeY = Cube ? Cube->GetSizeY() : 0;
	// GL's cube faces are square; six B8G8R8A8 slices one after the other in the first level.
	const bool bUsable = Data && Data->Mips.Num() > 0 && Data->NumSlices == 6 && SizeX > 0 && SizeX == SizeY && Data->PixelFormat == PF_B8G8R8A8 &&
		Data->Mips[0].BulkData.GetBulkDataSize() >= int64(SizeX) * SizeY * 4 * 6;
	if (!bUsable) return false;
	// Shown is weak, so a destroyed cube reads as null and a new one at the same address still
	// gets uploaded.
	if (!Name || Shown.Get() != Cube || UpdateCount != Cube->GetResourceUpdateCount())
	{
		const void* Texels = Data->Mips[0].BulkData.LockReadOnly();
		if (Texels)
		{
			if (!Name) glGenTextures(1, &Name);
			glActiveTexture(GL_TEXTURE0 + GLShading::EnvironmentUnit);
			glBindTexture(GL_TEXTURE_CUBE_MAP, Name);
			glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
			const GLenum Format = Cube->SRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
			for (int32 Face = 0; Face < 6; ++Face)
			{
				// Faces lie SizeX * SizeY * 4 bytes apart: at 256 by 256, face 2 starts at byte
				// 524288.
				glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face), 0, GLint(Format), SizeX, SizeY, 0, GL_BGRA, GL_UNSIGNED_BYTE,
					static_cast<const uint8*>(Texels) + int64(Face) * SizeX * SizeY * 4);
			}
			glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
		}
		Data->Mips[0].BulkData.Unlock();
		if (!Texels) return false;
		Shown = Cube;
		UpdateCount = Cube->GetResourceUpdateCount();
	}
	glActiveTexture(GL_TEXTURE0 + GLShading::EnvironmentUnit);
	glBindTexture(GL_TEXTURE_CUBE_MAP, Name);
	glActiveTexture(GL_TEXTURE0);
	return true;
}
