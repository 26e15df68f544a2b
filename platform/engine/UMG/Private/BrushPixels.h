#pragma once

// A texture's own pixels for the painter: its first level, when it is held
// as 8-bit colour. False (Visit not called) for a texture without readable
// pixels, or for anything that is no texture.

#include "Rendering/SlatePaintRasterizer.h"

namespace StandIn
{
bool ReadTexturePixels(UObject& Resource, const std::function<void(const FSlateImagePixels&)>& Visit);
}
