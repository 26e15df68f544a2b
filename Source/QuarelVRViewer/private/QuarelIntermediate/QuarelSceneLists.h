#pragma once

// A scene file read list by list. The scene graphs' large lists (nodes,
// transforms and geometry tables) stay in the file: the parse notes where
// each entry lies and checks that it parses, and the entries are parsed
// again one at a time while the scene is built. A load then never holds the
// whole parsed document, and each entry is built while it is in the cache.

#include <cstdint>
#include <string>
#include <vector>

namespace google::protobuf {
class MessageLite;
namespace io {
class CodedInputStream;
}
}  // namespace google::protobuf

// The lists left in the file, by the scene graph's field they come from.
enum class EQuarelSceneList : uint8_t {
  SceneNodes,
  Transforms,
  Vertices,
  Normals,
  TextureCoordinates,
  Polygons,
  Count
};

// Where one entry's bytes lie (a scene file is below 2 GB).
struct FQuarelSceneListEntry {
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

// The lists of one section's scene graph, each in file order.
struct FQuarelGraphLists {
  std::vector<FQuarelSceneListEntry> Entries[static_cast<int>(EQuarelSceneList::Count)];

  const std::vector<FQuarelSceneListEntry>& Of(EQuarelSceneList List) const { return Entries[static_cast<int>(List)]; }
  void Clear();
};

class FQuarelSceneLists {
 public:
  FQuarelSceneLists() = default;
  ~FQuarelSceneLists();
  FQuarelSceneLists(const FQuarelSceneLists&) = delete;
  FQuarelSceneLists& operator=(const FQuarelSceneLists&) = delete;

  // Per section of the document, in order: its scene graph's lists (empty
  // for a section that holds no graph).
  const FQuarelGraphLists* OfSection(int Section) const;

  // Parses one entry into Out as the whole document's parse would, but
  // keeps the fields the schema does not know (nothing reads them). False
  // when the file no longer gives the entry (it was cut or changed since it
  // was checked); every later call then fails too.
  bool ParseEntry(const FQuarelSceneListEntry& Entry, google::protobuf::MessageLite& Out);
  bool ReadFailed() const { return bReadFailed; }

  // Reads the document's fields from Input (at the start of the file),
  // copying all but the lists into Rest, a document of its own; notes the
  // lists and checks every entry. False when the document does not parse.
  // Stops at the end of the data or at a tag that ends a message, as
  // protobuf's parse does.
  bool Split(google::protobuf::io::CodedInputStream& Input, std::string& Rest);
  // Reads the entries from this descriptor from now on (and closes it).
  void ReadFrom(int Descriptor);
  void Clear();

 private:
  std::vector<FQuarelGraphLists> Sections;
  int File = -1;
  // The file's bytes from WindowStart on, read ahead for the entries after.
  std::vector<uint8_t> Window;
  uint64_t WindowStart = 0;
  size_t WindowFill = 0;
  bool bReadFailed = false;
};

// Parses one entry's bytes into Out at the entry's depth in the document,
// with the same limit on nesting as the whole document's parse.
bool ParseQuarelSceneListEntry(const uint8_t* Bytes, uint32_t Size, google::protobuf::MessageLite& Out);
