#include "image/exrheader.h"

#include "image/image.h"

#include <cstring>
#include <string>

namespace zelvin {
namespace {

constexpr uint32_t kSingleTiled = 0x200;
constexpr uint32_t kLongNames = 0x400;
constexpr uint32_t kDeepData = 0x800;
constexpr uint32_t kMultiPart = 0x1000;

uint32_t littleEndian32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
int32_t signed32(const unsigned char* b) { return int32_t(littleEndian32(b)); }

class HeaderReader {
public:
  HeaderReader(FILE* file, uint64_t fileBytes) : file_(file), fileBytes_(fileBytes) {}

  bool bytes(unsigned char* out, size_t n) {
    if (n > left() || std::fread(out, 1, n, file_) != n) return false;
    position_ += n;
    return true;
  }
  // A name ended by a zero byte, at most `longest` characters.
  bool name(std::string& out, size_t longest) {
    out.clear();
    for (;;) {
      const int c = std::fgetc(file_);
      if (c == EOF) return false;
      ++position_;
      if (c == 0) return true;
      if (out.size() == longest) return false;
      out.push_back(char(c));
    }
  }
  bool skip(uint64_t n) {
    if (n > left() || std::fseek(file_, long(n), SEEK_CUR) != 0) return false;
    position_ += n;
    return true;
  }
  uint64_t left() const { return fileBytes_ - position_; }
  uint64_t fileBytes() const { return fileBytes_; }

private:
  FILE* file_;
  uint64_t fileBytes_;
  uint64_t position_ = 0;
};

// What OpenEXR reads for each attribute type it knows: a fixed number of
// bytes (read whatever the declared size says, so any other size puts its
// reader out of step with the file), or a structure of its own checked
// below. Other types it reads as the declared number of bytes.
struct FixedType {
  const char* name;
  uint64_t bytes;
};
constexpr FixedType kFixedTypes[] = {
    {"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
    {"compression", 1}, {"double", 8},   {"envmap", 1},
    {"float", 4},       {"int", 4},      {"keycode", 28},
    {"lineOrder", 1},   {"m33f", 36},    {"m33d", 72},
    {"m44f", 64},       {"m44d", 128},   {"rational", 8},
    {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
    {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
    {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1},
};

// Values read from memory (channel lists, string vectors): at most this big.
constexpr uint64_t kMaxStructuredValue = uint64_t(1) << 20;

// Scan lines per chunk of each compression OpenEXR knows (none, RLE, ZIPS,
// ZIP, PIZ, PXR24, B44, B44A, DWAA, DWAB).
constexpr uint64_t kLinesPerChunk[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};

// What a part's header says about the memory OpenEXR sets up for it.
struct Part {
  bool hasWindow = false, tiled = false, hasChannels = false;
  int32_t window[4] = {0, 0, 0, 0}; // xMin, yMin, xMax, yMax
  uint32_t tileWidth = 0, tileHeight = 0;
  unsigned compression = 0;
  uint64_t channels = 0;
};

// A channel list: entries of a name, pixel type, linear flag, three
// reserved bytes and two samplings, ended by an empty name; OpenEXR reads
// up to that end whatever the size says. Counts the channels.
bool channelListIsSound(const std::string& value, size_t longest, uint64_t& channels) {
  size_t at = 0;
  channels = 0;
  for (;;) {
    const size_t end = value.find('\0', at);
    if (end == std::string::npos || end - at > longest) return false;
    if (end == at) return end + 1 == value.size();
    at = end + 1 + 16;
    if (at > value.size()) return false;
    ++channels;
  }
}

// A string vector: lengths (each read into an allocation) and strings.
bool stringVectorIsSound(const std::string& value) {
  size_t at = 0;
  while (at < value.size()) {
    if (value.size() - at < 4) return false;
    const int32_t length = signed32(reinterpret_cast<const unsigned char*>(value.data() + at));
    at += 4;
    if (length < 0 || uint64_t(length) > value.size() - at) return false;
    at += size_t(length);
  }
  return true;
}

// One attribute's value of `size` bytes; the part keeps what it needs.
bool valueIsSound(HeaderReader& in, const std::string& name, const std::string& type, uint64_t size, size_t longest,
                  Part& part) {
  if (size > in.left()) return false;
  for (const FixedType& fixed : kFixedTypes) {
    if (type != fixed.name) continue;
    if (size != fixed.bytes) return false;
    unsigned char value[16];
    if (name == "dataWindow" && type == "box2i") {
      if (!in.bytes(value, 16)) return false;
      for (int i = 0; i < 4; ++i) part.window[i] = signed32(value + 4 * i);
      part.hasWindow = true;
      return true;
    }
    if (name == "tiles" && type == "tiledesc") {
      if (!in.bytes(value, 9)) return false;
      part.tileWidth = littleEndian32(value);
      part.tileHeight = littleEndian32(value + 4);
      part.tiled = true;
      return true;
    }
    if (name == "compression" && type == "compression") {
      if (!in.bytes(value, 1)) return false;
      part.compression = value[0];
      return true;
    }
    return in.skip(size);
  }
  if (type == "preview") {
    unsigned char dimensions[8];
    if (size < 8 || !in.bytes(dimensions, 8)) return false;
    const uint64_t pixels = uint64_t(littleEndian32(dimensions)) * littleEndian32(dimensions + 4);
    return pixels * 4 == size - 8 && in.skip(size - 8);
  }
  if (type == "chlist" || type == "stringvector") {
    if (size > kMaxStructuredValue) return false;
    std::string value(size_t(size), '\0');
    if (!in.bytes(reinterpret_cast<unsigned char*>(&value[0]), value.size())) return false;
    if (type == "stringvector") return stringVectorIsSound(value);
    if (!channelListIsSound(value, longest, part.channels)) return false;
    part.hasChannels = part.hasChannels || name == "channels";
    return true;
  }
  return in.skip(size);
}

// One header: attributes up to an empty name. `attributes` counts them.
bool headerIsSound(HeaderReader& in, size_t longest, int& attributes, Part& part) {
  attributes = 0;
  std::string name, type;
  for (;;) {
    if (!in.name(name, longest)) return false;
    if (name.empty()) return true;
    unsigned char size[4];
    if (!in.name(type, longest) || type.empty() || !in.bytes(size, 4)) return false;
    const int32_t declared = signed32(size);
    if (declared < 0 || !valueIsSound(in, name, type, uint64_t(declared), longest, part)) return false;
    ++attributes;
  }
}

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// OpenEXR sets up, before it reads a pixel, a table of every chunk's offset
// (which the file must hold, 8 bytes each), a table of bytes per scan line
// and decompression buffers of whole chunks: each must stay within what the
// file and the image limits allow.
bool partIsSound(const Part& part, uint64_t fileBytes) {
  if (!part.hasWindow || !part.hasChannels || part.channels == 0) return false;
  if (part.compression >= sizeof(kLinesPerChunk) / sizeof(kLinesPerChunk[0])) return false;
  const int64_t width = int64_t(part.window[2]) - part.window[0] + 1;
  const int64_t height = int64_t(part.window[3]) - part.window[1] + 1;
  if (width < 1 || height < 1) return false;
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (pixels > kImageMaxPixels || pixels > kImageMaxPixelsPerFileByte * fileBytes) return false;
  const uint64_t sampleBytes = 4 * part.channels; // at most 4 bytes a sample
  uint64_t chunks = 0, chunkPixels = 0;
  if (part.tiled) {
    if (part.tileWidth == 0 || part.tileHeight == 0) return false;
    chunks = ceilDiv(uint64_t(width), part.tileWidth) * ceilDiv(uint64_t(height), part.tileHeight);
    chunkPixels = uint64_t(part.tileWidth) * part.tileHeight;
  } else {
    const uint64_t lines = kLinesPerChunk[part.compression];
    chunks = ceilDiv(uint64_t(height), lines);
    chunkPixels = uint64_t(width) * lines;
  }
  if (chunks > fileBytes / 8) return false;
  // The decompressors keep a few buffers of a chunk each: a quarter of the
  // limit per buffer, and no more than the file's bytes can unpack to.
  const uint64_t chunkBytes = chunkPixels * sampleBytes;
  return chunkPixels <= kImageMaxPixels && chunkBytes <= kImageMaxBytes / 4 &&
         chunkBytes <= kImageMaxPixelsPerFileByte * fileBytes;
}

} // namespace

bool exrHeaderIsSound(FILE* file, uint64_t fileBytes) {
  if (!file || std::fseek(file, 0, SEEK_SET) != 0) return false;
  HeaderReader in(file, fileBytes);
  unsigned char start[8];
  static const unsigned char kMagic[4] = {0x76, 0x2f, 0x31, 0x01};
  if (!in.bytes(start, 8) || std::memcmp(start, kMagic, 4) != 0) return false;
  const uint32_t flags = littleEndian32(start + 4);
  if (flags & kDeepData) return false; // no deep images here
  const size_t longest = (flags & kLongNames) ? 255 : 31;
  int attributes = 0;
  if (!(flags & kMultiPart)) {
    Part part;
    if (!headerIsSound(in, longest, attributes, part) || attributes == 0) return false;
    part.tiled = part.tiled && (flags & kSingleTiled);
    return partIsSound(part, fileBytes);
  }
  // Several parts: headers one after another, the list ended by an empty one.
  for (int parts = 0;; ++parts) {
    Part part;
    if (!headerIsSound(in, longest, attributes, part)) return false;
    if (attributes == 0) return parts > 0;
    if (!partIsSound(part, fileBytes)) return false;
  }
}

} // namespace zelvin
