#pragma once
// Framing of container files: a fixed header before the protobuf body.
#include "JtkContainer.pb.h"

#include <string>
#include <vector>

namespace jtk_container {

constexpr char kMagic[8] = {'Q', 'J', 'T', 'K', 'C', 'O', 'N', 'T'};
constexpr unsigned kVersion = 1;
constexpr size_t kHeaderSize = 20;
// Larger files are refused before anything is read.
constexpr unsigned long long kMaxFileSize = 1ull << 31;
// The deepest nesting the reader takes (the root is at depth 0); the writer
// refuses deeper trees, so whatever it writes can be read back.
constexpr int kMaxDepth = 256;
// The longest file name the file systems take, in bytes.
constexpr size_t kMaxFileNameBytes = 255;

// Reads and parses a container file; false with `error` set otherwise.
bool readBody(const std::string& path, Body& body, std::string& error);
// Parses a container held in memory (the file's bytes).
bool parseBody(const std::string& bytes, Body& body, std::string& error);
// The file's bytes for a body.
std::string frame(const Body& body);

// Writes `bytes` beside `path` and renames the copy over it, so that an
// existing file stays whole when writing fails.
class StagedFile {
public:
    StagedFile(std::string path, const std::string& bytes);
    ~StagedFile();
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    // Moves the staged copy into place.
    bool commit();

private:
    std::string m_path, m_staged, m_error;
    bool m_ok = false;
};

}  // namespace jtk_container

class JtkHierarchy;

namespace jtk_container {

// Checks a body: every index and length, one parent per node, no cycles,
// nesting, instance targets, pixel sizes.
bool checkBody(const Body& body, bool multiFile, std::string& error);
// Reads a container file (and its part files) into a new tree; null with
// `error` set when anything is wrong.
JtkHierarchy* readTree(const std::string& path, bool withShapes, std::string& error);
// Checks a parsed body and makes its tree; `path` is the file it came from
// (its folder holds the part files).
JtkHierarchy* buildTree(const Body& body, const std::string& path, bool withShapes, std::string& error);
// A file name made from a node name: no separators, control characters or
// dot names, never empty.
std::string safeFileName(const std::string& name);
// A part file base name short enough for a ".jt" suffix and a "_N" counter:
// a long name keeps its start and gets a hash of the whole name.
std::string shortFileBase(const std::string& base);
// The files (path, bytes) of a tree written into `folder`, assembly first.
bool writeTree(JtkHierarchy* root, const std::string& folder, bool multiFile, bool withShapes,
               std::vector<std::pair<std::string, std::string>>& files, std::string& error);

}  // namespace jtk_container
