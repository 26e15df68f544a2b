/*
 * Byte-sized settings for a texture's compression and its addressing past the edges.
 */
#pragma once

// Texture settings.

#include "CoreTypes.h"

enum TextureCompressionSettings : uint8
{
	TC_Default = 0,
	TC_Normalmap = 1,
	TC_Masks = 2,
	TC_Grayscale = 3,
	TC_HDR = 6
};

enum TextureAddress : uint8
{
	TA_Wrap = 0,
	TA_Clamp = 1,
	TA_Mirror = 2
};
