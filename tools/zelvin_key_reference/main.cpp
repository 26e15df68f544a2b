// Writes the key reference, or checks that a folder holds it unchanged.
//
//   zelvin_key_reference <folder>           writes every page
//   zelvin_key_reference --check <folder>   exits 1 naming the first page
//                                           that is missing or differs

#include "QuarelToolOptions.h"
#include "reference.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

const char* const kUsage =
    "usage: zelvin_key_reference [--check] <folder>\n"
    "  Writes the key reference, one page per kind, into the folder; with --check,\n"
    "  names the first page that is missing or differs and exits with status 1.\n";

// Both modes walk the same pages, each a file name paired with its full text, and stop at the
// first page that fails.
int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage, {{"--check", false}});
  if (optionStatus >= 0) return optionStatus;
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  // Rejects a lone --check, which has argc 2 and would otherwise be taken for the folder, and also
  // "--check --check".
  if ((argc != 2 && !check) || std::strcmp(argv[argc - 1], "--check") == 0) return quarel_tools::usageError(kUsage);
  const std::string folder = argv[argc - 1];
  for (const auto& page : zelvin_key_reference::pages()) {
    const std::string path = folder + "/" + page.first;
    if (check) {
      // Binary mode here and in the writer keeps line endings untranslated, so the comparison is
      // byte for byte.
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // A file that could not be opened leaves the stream failed, so a missing page is reported
      // like a changed one.
      if (!in || text.str() != page.second) {
        std::fprintf(stderr, "%s differs from the key tables: run zelvin_key_reference %s\n", path.c_str(),
                     folder.c_str());
        return 1;
      }
      continue;
    }
    // Replaces an existing page, but does not create the folder, which must already exist.
    std::ofstream out(path, std::ios::binary);
    out << page.second;
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
