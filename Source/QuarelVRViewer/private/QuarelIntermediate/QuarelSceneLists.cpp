#include "QuarelSceneLists.h"

#include "Document.pb.h"
#include "Section.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::io::StringOutputStream;

// Entries are messages of a scene graph: document, section, graph, entry.
constexpr int EntryDepth = 3;
// Entries are read ahead in blocks of this size (or one entry, if larger),
// small enough to stay in the cache while they are built.
constexpr size_t WindowBytes = 256 * 1024;

// A tag is its field number and, in its low three bits, the wire type.
enum EWireType : uint32_t { Varint = 0, Fixed64 = 1, LengthDelimited = 2, StartGroup = 3, EndGroup = 4, Fixed32 = 5 };
uint32_t WireTypeOf(uint32_t Tag) { return Tag & 7; }
uint32_t FieldOf(uint32_t Tag) { return Tag >> 3; }

uint32_t MessageTag(int Field) { return (static_cast<uint32_t>(Field) << 3) | LengthDelimited; }

// The list a scene-graph field (sent as a message) belongs to, or Count.
EQuarelSceneList ListOfTag(uint32_t Tag) {
  using QuarelProtoBuf::SceneGraph;
  if (WireTypeOf(Tag) != LengthDelimited) return EQuarelSceneList::Count;
  switch (FieldOf(Tag)) {
    case SceneGraph::kScenenodesFieldNumber:
      return EQuarelSceneList::SceneNodes;
    case SceneGraph::kTransformsFieldNumber:
      return EQuarelSceneList::Transforms;
    case SceneGraph::kVerticesFieldNumber:
      return EQuarelSceneList::Vertices;
    case SceneGraph::kNormalsFieldNumber:
      return EQuarelSceneList::Normals;
    case SceneGraph::kTexturecoordinatesFieldNumber:
      return EQuarelSceneList::TextureCoordinates;
    case SceneGraph::kPolygonsFieldNumber:
      return EQuarelSceneList::Polygons;
    default:
      return EQuarelSceneList::Count;
  }
}

// A section's payload is a oneof: another payload replaces a graph.
bool IsOtherPayload(uint32_t Tag) {
  using QuarelProtoBuf::Section;
  return Tag == MessageTag(Section::kSceneRenderInfoFieldNumber) || Tag == MessageTag(Section::kAnimationFieldNumber) ||
         Tag == MessageTag(Section::kVRDataFieldNumber);
}

// One message of each list's type, to check the entries with.
struct FEntryCheck {
  QuarelProtoBuf::SceneNode Node;
  QuarelProtoBuf::Transform Transform;
  QuarelProtoBuf::Vector3DTable Vectors;
  QuarelProtoBuf::UVTable UVs;
  QuarelProtoBuf::PolyTable Polygons;
  std::string Bytes;

  google::protobuf::MessageLite& For(EQuarelSceneList List) {
    switch (List) {
      case EQuarelSceneList::SceneNodes:
        return Node;
      case EQuarelSceneList::Transforms:
        return Transform;
      case EQuarelSceneList::Vertices:
      case EQuarelSceneList::Normals:
        return Vectors;
      case EQuarelSceneList::TextureCoordinates:
        return UVs;
      default:
        return Polygons;
    }
  }
};

// Protobuf's parse takes a tag of at most five bytes and a length of at
// most five below 2 GB less 16 bytes (CodedInputStream also takes longer
// encodings): the split reads them the same way, so that it refuses what
// the parse refuses.
constexpr int MaxTagBytes = 5;
constexpr int MaxLengthBytes = 5;
constexpr uint64_t MaxLength = INT_MAX - 16;

// False for a tag the parse refuses; a Tag of 0 ends the message.
bool ReadTag(CodedInputStream& Input, uint32_t& Tag) {
  const int Before = Input.CurrentPosition();
  Tag = Input.ReadTag();
  return Input.CurrentPosition() - Before <= MaxTagBytes;
}

bool ReadLength(CodedInputStream& Input, uint32_t& Length) {
  const int Before = Input.CurrentPosition();
  uint64_t Value = 0;
  if (!Input.ReadVarint64(&Value) || Input.CurrentPosition() - Before > MaxLengthBytes || Value > MaxLength) {
    return false;
  }
  Length = static_cast<uint32_t>(Value);
  return true;
}

bool CopyField(CodedInputStream& Input, uint32_t Tag, CodedOutputStream& Out);

// The fields of a group up to its own end tag.
bool CopyGroup(CodedInputStream& Input, uint32_t StartTag, CodedOutputStream& Out) {
  if (!Input.IncrementRecursionDepth()) return false;
  for (;;) {
    uint32_t Tag = 0;
    if (!ReadTag(Input, Tag) || Tag == 0) return false;
    if (WireTypeOf(Tag) == EndGroup) {
      Input.DecrementRecursionDepth();
      Out.WriteTag(Tag);
      return FieldOf(Tag) == FieldOf(StartTag);
    }
    if (!CopyField(Input, Tag, Out)) return false;
  }
}

// Copies one field after its tag (an end-group tag outside a group fails).
bool CopyField(CodedInputStream& Input, uint32_t Tag, CodedOutputStream& Out) {
  switch (WireTypeOf(Tag)) {
    case StartGroup:
      Out.WriteTag(Tag);
      return CopyGroup(Input, Tag, Out);
    case LengthDelimited: {
      uint32_t Length = 0;
      std::string Bytes;
      if (!ReadLength(Input, Length) || !Input.ReadString(&Bytes, static_cast<int>(Length))) return false;
      Out.WriteTag(Tag);
      Out.WriteVarint32(Length);
      Out.WriteString(Bytes);
      return true;
    }
    // Varints and fixed-size values hold no tag or length; a varint is
    // written again in its shortest form, as the parse would keep it.
    case Varint: {
      uint64_t Value = 0;
      if (!Input.ReadVarint64(&Value)) return false;
      Out.WriteTag(Tag);
      Out.WriteVarint64(Value);
      return true;
    }
    case Fixed64: {
      uint64_t Value = 0;
      if (!Input.ReadLittleEndian64(&Value)) return false;
      Out.WriteTag(Tag);
      Out.WriteLittleEndian64(Value);
      return true;
    }
    case Fixed32: {
      uint32_t Value = 0;
      if (!Input.ReadLittleEndian32(&Value)) return false;
      Out.WriteTag(Tag);
      Out.WriteLittleEndian32(Value);
      return true;
    }
    default:
      // An end-group tag here, or a wire type that does not exist.
      return false;
  }
}

// Reads the length of a nested message and limits Input to it; the message
// counts one level deeper for the nesting limit. It must end within the
// message around it (a limit only ever narrows).
bool EnterMessage(CodedInputStream& Input, CodedInputStream::Limit& OutLimit) {
  uint32_t Length = 0;
  if (!ReadLength(Input, Length)) return false;
  const int Room = Input.BytesUntilLimit();
  if ((Room >= 0 && Length > static_cast<uint32_t>(Room)) || !Input.IncrementRecursionDepth()) return false;
  OutLimit = Input.PushLimit(static_cast<int>(Length));
  return true;
}

// Ends a nested message: its fields must have run to its length, not to a
// tag that ends a message or to the end of the data.
bool LeaveMessage(CodedInputStream& Input, CodedInputStream::Limit Limit) {
  const bool bWhole = Input.ConsumedEntireMessage() && Input.BytesUntilLimit() == 0;
  Input.PopLimit(Limit);
  Input.DecrementRecursionDepth();
  return bWhole;
}

void WriteMessage(CodedOutputStream& Out, uint32_t Tag, const std::string& Bytes) {
  Out.WriteTag(Tag);
  Out.WriteVarint32(static_cast<uint32_t>(Bytes.size()));
  Out.WriteString(Bytes);
}

// A scene graph: its lists' entries noted (and checked), the rest copied.
bool SplitGraph(CodedInputStream& Input, std::string& Rest, FQuarelGraphLists& Lists, FEntryCheck& Check) {
  StringOutputStream RestStream(&Rest);
  CodedOutputStream Out(&RestStream);
  for (;;) {
    uint32_t Tag = 0;
    if (!ReadTag(Input, Tag)) return false;
    if (Tag == 0) return true;
    const EQuarelSceneList List = ListOfTag(Tag);
    if (List == EQuarelSceneList::Count) {
      if (!CopyField(Input, Tag, Out)) return false;
      continue;
    }
    uint32_t Size = 0;
    if (!ReadLength(Input, Size)) return false;
    const int Offset = Input.CurrentPosition();
    if (!Input.ReadString(&Check.Bytes, static_cast<int>(Size))) return false;
    if (!ParseQuarelSceneListEntry(reinterpret_cast<const uint8_t*>(Check.Bytes.data()), Size, Check.For(List))) {
      return false;
    }
    Lists.Entries[static_cast<int>(List)].push_back({static_cast<uint32_t>(Offset), Size});
  }
}

// Copies a message's fields into Rest, each one of NestedTag as the message
// SplitNested makes of it; OnOther sees the tags of the others first.
template <typename OtherType, typename NestedType>
bool SplitMessage(CodedInputStream& Input, std::string& Rest, uint32_t NestedTag, OtherType OnOther,
                  NestedType SplitNested) {
  StringOutputStream RestStream(&Rest);
  CodedOutputStream Out(&RestStream);
  std::string Nested;
  for (;;) {
    uint32_t Tag = 0;
    if (!ReadTag(Input, Tag)) return false;
    if (Tag == 0) return true;
    if (Tag != NestedTag) {
      OnOther(Tag);
      if (!CopyField(Input, Tag, Out)) return false;
      continue;
    }
    CodedInputStream::Limit Limit;
    if (!EnterMessage(Input, Limit)) return false;
    Nested.clear();
    if (!SplitNested(Nested) || !LeaveMessage(Input, Limit)) return false;
    WriteMessage(Out, Tag, Nested);
  }
}

// A section: a graph in it split, everything else copied. A graph sent in
// several parts is one graph; another payload after it replaces it.
bool SplitSection(CodedInputStream& Input, std::string& Rest, FQuarelGraphLists& Lists, FEntryCheck& Check) {
  return SplitMessage(
      Input, Rest, MessageTag(QuarelProtoBuf::Section::kScenegraphFieldNumber),
      [&Lists](uint32_t Tag) {
        if (IsOtherPayload(Tag)) Lists.Clear();
      },
      [&](std::string& Graph) { return SplitGraph(Input, Graph, Lists, Check); });
}

}  // namespace

void FQuarelGraphLists::Clear() {
  for (std::vector<FQuarelSceneListEntry>& List : Entries) List.clear();
}

FQuarelSceneLists::~FQuarelSceneLists() { Clear(); }

const FQuarelGraphLists* FQuarelSceneLists::OfSection(int Section) const {
  return Section >= 0 && static_cast<size_t>(Section) < Sections.size() ? &Sections[Section] : nullptr;
}

bool FQuarelSceneLists::Split(CodedInputStream& Input, std::string& Rest) {
  Clear();
  FEntryCheck Check;
  return SplitMessage(
      Input, Rest, MessageTag(QuarelProtoBuf::Document::kSectionsFieldNumber), [](uint32_t) {},
      [&](std::string& Section) {
        Sections.emplace_back();
        return SplitSection(Input, Section, Sections.back(), Check);
      });
}

void FQuarelSceneLists::ReadFrom(int Descriptor) {
  if (File >= 0) ::close(File);
  File = Descriptor;
  WindowFill = 0;
  bReadFailed = Descriptor < 0;
}

void FQuarelSceneLists::Clear() {
  Sections.clear();
  ReadFrom(-1);
  bReadFailed = false;
  std::vector<uint8_t>().swap(Window);
}

bool FQuarelSceneLists::ParseEntry(const FQuarelSceneListEntry& Entry, google::protobuf::MessageLite& Out) {
  if (bReadFailed) return false;
  const uint64_t End = uint64_t(Entry.Offset) + Entry.Size;
  if (Entry.Offset < WindowStart || End > WindowStart + WindowFill) {
    const size_t Wanted = std::max<size_t>(Entry.Size, WindowBytes);
    if (Window.size() < Wanted) Window.resize(Wanted);
    size_t Got = 0;
    while (Got < Wanted) {
      const ssize_t Read = ::pread(File, Window.data() + Got, Wanted - Got, static_cast<off_t>(Entry.Offset + Got));
      if (Read < 0 && errno == EINTR) continue;
      if (Read <= 0) break;
      Got += static_cast<size_t>(Read);
    }
    WindowStart = Entry.Offset;
    WindowFill = Got;
    bReadFailed = Got < Entry.Size;
  }
  if (!bReadFailed)
    bReadFailed = !ParseQuarelSceneListEntry(Window.data() + (Entry.Offset - WindowStart), Entry.Size, Out);
  if (bReadFailed) WindowFill = 0;
  return !bReadFailed;
}

bool ParseQuarelSceneListEntry(const uint8_t* Bytes, uint32_t Size, google::protobuf::MessageLite& Out) {
  CodedInputStream Input(Bytes, static_cast<int>(Size));
  Input.SetRecursionLimit(CodedInputStream::GetDefaultRecursionLimit() - EntryDepth);
  return Out.ParseFromCodedStream(&Input) && Input.ConsumedEntireMessage();
}
