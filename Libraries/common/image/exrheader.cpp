#include "image/exrheader.h"

#include <cstring>
#include <string>

namespace zelvin {
namespace {

constexpr uint32_t kMultiPart = 0x1000;
constexpr uint32_t kLongNames = 0x400;

uint32_t littleEndian32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

class HeaderReader {
public:
  HeaderReader(FILE* file, uint64_t fileBytes) : file_(file), fileBytes_(fileBytes) {}

  bool bytes(unsigned char* out, size_t n) {
    if (std::fread(out, 1, n, file_) != n) return false;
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
    if (n > fileBytes_ - position_) return false;
    if (std::fseek(file_, long(n), SEEK_CUR) != 0) return false;
    position_ += n;
    return true;
  }
  uint64_t left() const { return fileBytes_ - position_; }

private:
  FILE* file_;
  uint64_t fileBytes_;
  uint64_t position_ = 0;
};

// One attribute's value of `size` bytes.
bool valueIsSound(HeaderReader& in, const std::string& type, uint64_t size) {
  if (size > in.left()) return false;
  if (type != "preview") return in.skip(size);
  unsigned char dimensions[8];
  if (size < 8 || !in.bytes(dimensions, 8)) return false;
  const uint64_t pixels = uint64_t(littleEndian32(dimensions)) * littleEndian32(dimensions + 4);
  return pixels <= (size - 8) / 4 && in.skip(size - 8);
}

// One header: attributes up to an empty name. `attributes` counts them.
bool headerIsSound(HeaderReader& in, size_t longest, int& attributes) {
  attributes = 0;
  std::string name, type;
  for (;;) {
    if (!in.name(name, longest)) return false;
    if (name.empty()) return true;
    unsigned char size[4];
    if (!in.name(type, longest) || type.empty() || !in.bytes(size, 4)) return false;
    const int32_t declared = int32_t(littleEndian32(size));
    if (declared < 0 || !valueIsSound(in, type, uint64_t(declared))) return false;
    ++attributes;
  }
}

} // namespace

bool exrHeaderIsSound(FILE* file, uint64_t fileBytes) {
  if (!file || std::fseek(file, 0, SEEK_SET) != 0) return false;
  HeaderReader in(file, fileBytes);
  unsigned char start[8];
  static const unsigned char kMagic[4] = {0x76, 0x2f, 0x31, 0x01};
  if (!in.bytes(start, 8) || std::memcmp(start, kMagic, 4) != 0) return false;
  const uint32_t flags = littleEndian32(start + 4);
  const size_t longest = (flags & kLongNames) ? 255 : 31;
  int attributes = 0;
  if (!(flags & kMultiPart)) return headerIsSound(in, longest, attributes) && attributes > 0;
  // Several parts: headers one after another, the list ended by an empty one.
  for (int parts = 0;; ++parts) {
    if (!headerIsSound(in, longest, attributes)) return false;
    if (attributes == 0) return parts > 0;
  }
}

} // namespace zelvin
