#pragma once

// The content's image files, compiled into the program: a texture asset's
// "image" names one by its path under platform/engine/Content.

namespace StandIn
{
struct FContentImage
{
	const char* Path;
	const unsigned char* Data;
	long Size;
};

// The image of that path ("QuarelGUI/.../Name.png"), or null.
const FContentImage* FindContentImage(const char* Path);
}
