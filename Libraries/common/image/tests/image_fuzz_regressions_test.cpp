// Small malformed files that crashed a host or took gigabytes: each is
// read in a child process under a 3 GB address-space limit, which must
// end normally with the file decoded, given nothing or refused.
#include "image/image.h"
#include "image_files_fixture.h"
#include "sys/sanitizers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

using namespace zelvin;
using namespace zelvin::testing_images;

namespace {

std::string littleEndian16(uint32_t v) { return {char(v), char(v >> 8)}; }
std::string littleEndian32(uint32_t v) { return littleEndian16(v) + littleEndian16(v >> 16); }
std::string bigEndian16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string bigEndian32(uint32_t v) { return bigEndian16(v >> 16) + bigEndian16(v); }

enum class Outcome { Loaded, Nothing, Refused };

std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// An icon of one 2 x 2 image at 32 bits: its directory, then the bitmap
// header (twice the height, for the mask), the colours and the mask.
std::string smallIcon() {
  const std::string directory =
      std::string("\0\0\1\0\1\0", 6) + std::string("\2\2\0\0\1\0\x20\0", 8) + littleEndian32(64) + littleEndian32(22);
  const std::string header = littleEndian32(40) + littleEndian32(2) + littleEndian32(4) + littleEndian16(1) +
                             littleEndian16(32) + std::string(24, '\0');
  return directory + header + std::string(16, '\x7f') + std::string(8, '\0');
}

// The exit code of a child that reads the file: 10 + the outcome, 1 for an
// exception of another kind; a crash or an abort is a signal.
int readInChild(const FileName& name, std::string& refusal, int pipeWrite) {
  // AddressSanitizer reserves terabytes of shadow address space, so its
  // build reads without the limit (its allocator reports what the limit
  // would have refused).
  if (!kAddressSanitizer) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(3) << 30;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
  }
  try {
    const Ref<Image> image = loadFreeImage(name);
    if (image) image->get(image->width - 1, image->height - 1);
    return 10 + int(image ? Outcome::Loaded : Outcome::Nothing);
  } catch (const std::runtime_error& e) {
    refusal = e.what();
    if (::write(pipeWrite, refusal.data(), refusal.size()) < 0) return 3;
    return 10 + int(Outcome::Refused);
  } catch (...) {
    return 1;
  }
}

struct Result {
  bool exited = false;
  int code = -1, signal = 0;
  std::string refusal;
};

Result readIsolated(const FileName& name) {
  int fds[2];
  Result result;
  if (::pipe(fds) != 0) return result;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string refusal;
    const int code = readInChild(name, refusal, fds[1]);
    ::_exit(code);
  }
  ::close(fds[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;) result.refusal.append(buffer, size_t(n));
  ::close(fds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
  result.exited = WIFEXITED(status);
  result.code = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

class ImageFuzzRegressions : public ImageFiles {};

TEST_F(ImageFuzzRegressions, EveryFileIsDecodedGivesNothingOrIsRefusedWithinTheLimit) {
  // A PSD header of 30000 x 30000 RGB at 16 bits, nothing behind it.
  const std::string psd = "8BPS" + bigEndian16(1) + std::string(6, '\0') + bigEndian16(3) + bigEndian32(30000) +
                          bigEndian32(30000) + bigEndian16(16) + bigEndian16(3) + bigEndian32(0) + bigEndian32(0) +
                          bigEndian32(0) + bigEndian16(0);
  // A run-length TGA of 65535 x 65535 at 32 bits whose one packet repeats
  // past the end.
  const std::string tga = std::string("\0\0\x0a\0\0\0\0\0\0\0\0\0", 12) + littleEndian16(65535) +
                          littleEndian16(65535) + std::string("\x20\x08\xff\x01\x02\x03", 6);
  const struct {
    const char* name;
    std::string bytes;
    Outcome outcome;
  } cases[] = {
      // The icon directory claims 65527 entries in a file of 15 bytes.
      {"directory.ico", std::string("\x00\x00\x01\x00\xF7\xFF\xFF\xFF\x0D\x07\x00\x00\x3B\x04\x2C", 15),
       Outcome::Nothing},
      // One entry whose image header lies past the end.
      {"entry.ico",
       std::string("\0\0\1\0\1\0", 6) + std::string("\x10\x10\0\0\1\0\x20\0", 8) + littleEndian32(40) +
           littleEndian32(0x7fffffff),
       Outcome::Nothing},
      // The directory's one entry points at the directory itself, read as
      // a bitmap header of 128 bits a pixel: the loader wrote past its rows.
      {"self.ico",
       fromHex("00000100010000002b00000000008000") + std::string(94, '\0') +
           fromHex("47280000000000000000101000002e0100eaeaeaea"),
       Outcome::Nothing},
      {"small.ico", smallIcon(), Outcome::Loaded},
      {"huge.psd", psd, Outcome::Refused},
      {"cut.psd", psd.substr(0, 19), Outcome::Refused},
      {"run.tga", tga, Outcome::Refused},
      {"header.tga", tga.substr(0, 18), Outcome::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file(c.name), c.bytes);
    const Result r = readIsolated(file(c.name));
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 10 + int(c.outcome)) << r.refusal;
    if (c.outcome == Outcome::Refused) {
      EXPECT_NE(r.refusal.find(" images are not read"), std::string::npos) << r.refusal;
    }
  }
}

TEST_F(ImageFuzzRegressions, TheRefusalNamesTheFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"a.psd", "8BPS" + bigEndian16(1) + std::string(20, '\0'),
       "PSD images are not read: their decoder is not safe on malformed files"},
      {"a.tga", std::string(18, '\0'), "TARGA images are not read: their decoder is not safe on malformed files"},
  };
  for (const Case& c : cases) {
    writeBytes(file(c.name), c.bytes);
    std::string error = "no error";
    try {
      loadFreeImage(file(c.name));
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.name;
  }
}

} // namespace
