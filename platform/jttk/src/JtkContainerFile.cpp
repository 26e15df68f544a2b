#include "JtkContainerFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jtk_container {
namespace {

void putLE(std::string& out, unsigned long long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

unsigned long long getLE(const std::string& in, size_t at, int bytes) {
    unsigned long long v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}

// An ISO JT file opens with an 80-byte ASCII version line such as
// "Version 9.5 JT" followed by spaces.
bool looksLikeIsoJt(const std::string& bytes) {
    static const char kVersion[] = "Version ";
    const size_t lead = sizeof kVersion - 1;
    if (bytes.size() < lead + 4 || bytes.compare(0, lead, kVersion) != 0) return false;
    size_t at = lead;
    const size_t end = std::min<size_t>(bytes.size(), 80);
    const size_t digits = at;
    while (at < end && (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == '.')) ++at;
    return at > digits && bytes.compare(at, 3, " JT") == 0;
}

}  // namespace

bool parseBody(const std::string& bytes, Body& body, std::string& error) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = looksLikeIsoJt(bytes) ? "ISO JT files are not read: only the toolkit container"
                                      : "not a toolkit container (bad header)";
        return false;
    }
    if (getLE(bytes, 8, 4) != kVersion) {
        error = "unsupported container version " + std::to_string(getLE(bytes, 8, 4));
        return false;
    }
    if (getLE(bytes, 12, 8) != bytes.size() - kHeaderSize) {
        error = "body length does not match the file size";
        return false;
    }
    if (!body.ParseFromArray(bytes.data() + kHeaderSize, static_cast<int>(bytes.size() - kHeaderSize))) {
        error = "the container body does not parse";
        return false;
    }
    return true;
}

bool readBody(const std::string& path, Body& body, std::string& error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot open " + path;
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
        error = "file too large: " + path;
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), f);
    bool more = std::fgetc(f) != EOF;
    std::fclose(f);
    if (got != bytes.size() || more) {
        error = "the file changed while it was read: " + path;
        return false;
    }
    if (!parseBody(bytes, body, error)) {
        error += ": " + path;
        return false;
    }
    return true;
}

std::string frame(const Body& body) {
    // The body is written in place after the header: a large tree's bytes
    // are made once, not copied.
    const size_t size = body.ByteSizeLong();
    std::string out(kMagic, sizeof kMagic);
    putLE(out, kVersion, 4);
    putLE(out, size, 8);
    out.resize(kHeaderSize + size);
    body.SerializeWithCachedSizesToArray(reinterpret_cast<google::protobuf::uint8*>(&out[kHeaderSize]));
    return out;
}

StagedFile::StagedFile(std::string path, const std::string& bytes) : m_path(std::move(path)) {
    // Staged in the target's folder (so the rename stays on one file
    // system) under a short name: the target's own name may already be as
    // long as names go.
    const size_t slash = m_path.find_last_of('/');
    std::string pattern = (slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1)) + ".jtk-XXXXXX";
    int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        m_error = "cannot write " + m_path + ": " + std::strerror(errno);
        return;
    }
    m_staged = std::move(pattern);
    // From here the staged copy is ours to remove, even when giving the
    // reason runs out of memory (a destructor does not run for a
    // constructor that throws).
    try {
        fchmod(fd, 0644);  // mkstemp makes the copy private to its owner
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        bool closed = ::close(fd) == 0;
        fd = -1;
        if (done != bytes.size() || !closed) {
            m_error = "cannot write " + m_path;
            return;
        }
        m_ok = true;
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(m_staged.c_str());
        throw;
    }
}

StagedFile::~StagedFile() {
    if (!m_staged.empty()) ::unlink(m_staged.c_str());
}

bool StagedFile::commit() {
    if (!m_ok) return false;
    if (::rename(m_staged.c_str(), m_path.c_str()) != 0) {
        m_error = "cannot replace " + m_path + ": " + std::strerror(errno);
        return false;
    }
    m_staged.clear();
    return true;
}

}  // namespace jtk_container
