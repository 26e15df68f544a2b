#pragma once
// What the import's document takes in memory, counted from below: the
// records themselves, the heap blocks they hold (glibc's smallest block is
// 32 bytes) and each entity's slot in its document.
#include "CQuarelSceneNode.h"
#include "CQuarelTables.h"

#include <cstdint>

namespace Quarel {

constexpr uint64_t kHeapBlockBytes = 32;
constexpr uint64_t kEntitySlotBytes = 8 + 16;  // the document's pointer and the block's header
// A triangle: its record and the two blocks of its corners and flags.
constexpr uint64_t kTriangleBytes = sizeof(CQuarel3DPolygon) + 2 * kHeapBlockBytes;
constexpr uint64_t kSegmentBytes = sizeof(CQuarelSegment);

inline uint64_t textBytes(const CQuarelString& text) {
    // Short texts live inside the string; longer ones in a block of their own.
    return text.wide().capacity() > 3 ? (text.wide().capacity() + 1) * sizeof(wchar_t) + 16 : 0;
}

// One scene node as a copy of it takes: itself, its name and its metadata.
inline uint64_t nodeBytes(const CQuarelSceneNode& node, uint64_t ownSize) {
    uint64_t bytes = ownSize + kEntitySlotBytes + textBytes(node.Name());
    for (const auto& category : node.MetaData().Categories()) {
        bytes += sizeof(category) + textBytes(category.name);
        for (const auto& e : category.entries) bytes += sizeof(e) + textBytes(e.name) + textBytes(e.value);
    }
    return bytes;
}

}  // namespace Quarel
