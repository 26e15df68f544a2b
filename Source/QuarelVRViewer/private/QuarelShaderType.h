#pragma once

#include "CoreTypes.h"

// The shader variant of a 3D object node's materials. The clipping variant
// of a base material is the library material named after the base name cut
// before its first "_", followed by "_Clipping".
enum class EQuarelShaderType : uint8
{
	Normal = 0,
	Clipping = 1
};
