/*
 * Pins down how FileName cleans, splits, joins and prints paths. Inputs and expected texts stand
 * side by side, in tables where there are many, and results are compared as plain strings.
 * FileName operands are built from raw text, so the constructor's cleaning is part of what the
 * cases rely on.
 */
#include "sys/filename.h"

#include <gtest/gtest.h>

#include <sstream>

using zelvin::FileName;

TEST(FileName, ConstructionNormalisesSeparators) {
  EXPECT_EQ(FileName("a\\b\\").str(), "a/b");
  // A lone separator counts as trailing, so the root folder becomes the empty name.
  EXPECT_EQ(FileName("/").str(), "");
  EXPECT_EQ(FileName(std::string("dir//")).str(), "dir");
  EXPECT_EQ(FileName().str(), "");
}

// One input with the expected result of each accessor; stem is compared with name().
struct PartsCase {
  const char* name;
  const char* path;
  const char* base;
  const char* ext;
  const char* dropExt;
  const char* stem;
  const char* setExt; // with ".x"
};

TEST(FileName, Parts) {
  const PartsCase cases[] = {
      {"dir/file.tar.gz", "dir", "file.tar.gz", "gz", "dir/file.tar", "file.tar", "dir/file.tar.x"},
      // The extension is searched in the whole name, the stem in the last part.
      {"dir.old/file", "dir.old", "file", "old/file", "dir", "file", "dir.old/file.x"},
      {"file", "", "file", "", "file", "file", "file.x"},
      {"/abs/a.png", "/abs", "a.png", "png", "/abs/a", "a", "/abs/a.x"},
      {"", "", "", "", "", "", ".x"},
  };
  for (const PartsCase& c : cases) {
    // Adds the input name to a failure message, as the checks below are shared by the whole table.
    SCOPED_TRACE(c.name);
    const FileName f(c.name);
    EXPECT_EQ(f.path().str(), c.path);
    EXPECT_EQ(f.base(), c.base);
    EXPECT_EQ(f.ext(), c.ext);
    EXPECT_EQ(f.dropExt().str(), c.dropExt);
    EXPECT_EQ(f.name(), c.stem);
    EXPECT_EQ(f.setExt(".x").str(), c.setExt);
    EXPECT_EQ(f.str(), FileName(c.name).str()) << "operand unchanged";
  }
  // Only the last extension is replaced, so .tar stays.
  EXPECT_EQ(FileName("dir/file.tar.gz").setExt(".zip").str(), "dir/file.tar.zip");
  EXPECT_EQ(FileName("dir/file.tar").addExt(".gz").str(), "dir/file.tar.gz");
}

TEST(FileName, Joins) {
  EXPECT_EQ((FileName() + FileName("b")).str(), "b");
  EXPECT_EQ((FileName("a") + FileName("b")).str(), "a/b");
  // The trailing backslash is dropped on construction, so the join puts in just one separator.
  EXPECT_EQ((FileName("a\\") + std::string("b/c")).str(), "a/b/c");
}

// A name inside the folder loses the folder and its separator, and a name equal to the folder
// becomes empty. Names outside it, or an empty folder, leave the name as it was.
TEST(FileName, RelativeToFolder) {
  const struct {
    const char* name;
    const char* folder;
    const char* rest;
  } cases[] = {
      {"dir/sub/file", "dir", "sub/file"}, {"/a/b/c", "/a", "b/c"},
      {"dir/file", "dir/file", ""},        {"dirx/file", "dir", "dirx/file"}, // a prefix that is no folder
      {"other/file", "dir", "other/file"}, {"dir/file", "", "dir/file"},
  };
  for (const auto& c : cases)
    EXPECT_EQ((FileName(c.name) - FileName(c.folder)).str(), c.rest) << c.name << " - " << c.folder;
}

// Streaming prints the cleaned text, not the characters passed in.
TEST(FileName, StreamsItsText) {
  std::ostringstream out;
  out << FileName("a\\b.png");
  EXPECT_EQ(out.str(), "a/b.png");
}
