/*
 * Opens a shared library by its bare name, looks up symbols in it and closes it, once with a name
 * that does not exist and once with a small test library.
 */
#include "sys/library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(Library, MissingLibraryThrowsTheLoaderText) {
  try {
    zelvin::openLibrary("no_such_zelvin_library");
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    // The caller gives only the bare name, so the text must show the file name with the lib prefix
    // and the .so suffix added.
    EXPECT_NE(std::string(error.what()).find("libno_such_zelvin_library.so"), std::string::npos) << error.what();
  }
}

TEST(Library, OpensFromTheExecutableFolderAndFindsSymbols) {
  zelvin::opaque_lib_t* library = zelvin::openLibrary("zelvin_sys_testlib");
  ASSERT_NE(library, nullptr);
  auto answer = reinterpret_cast<int (*)()>(zelvin::getSymbol(library, "zelvinTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // A missing symbol gives null, not an exception.
  EXPECT_EQ(zelvin::getSymbol(library, "noSuchSymbol"), nullptr);
  zelvin::closeLibrary(library);
}
