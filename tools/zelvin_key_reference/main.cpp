// Writes the key reference, or checks that a folder holds it unchanged.
//
//   zelvin_key_reference <folder>           writes every page
//   zelvin_key_reference --check <folder>   exits 1 naming the first page
//                                           that is missing or differs

#include "reference.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: zelvin_key_reference [--check] <folder>\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  for (const auto& page : zelvin_key_reference::pages()) {
    const std::string path = folder + "/" + page.first;
    if (check) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      if (!in || text.str() != page.second) {
        std::fprintf(stderr, "%s differs from the key tables: run zelvin_key_reference %s\n", path.c_str(),
                     folder.c_str());
        return 1;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary);
    out << page.second;
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
