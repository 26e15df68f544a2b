#pragma once
// A look at an OpenEXR file's header before OpenEXR reads it: OpenEXR
// allocates what each attribute declares (a size, a preview's width and
// height) before it reads the bytes, so a few corrupt bytes can ask it for
// gigabytes.

#include <cstdint>
#include <cstdio>

namespace zelvin {

// Whether every header of the file starting at `file`'s beginning is whole:
// each attribute lies inside the fileBytes the file holds and holds what
// OpenEXR will read from it (fixed sizes, channel lists, string vectors,
// previews), so that OpenEXR reads the header as we do. Leaves the file
// position anywhere.
bool exrHeaderIsSound(FILE* file, uint64_t fileBytes);

} // namespace zelvin
