#pragma once
// The options every tool reads alike: -h or --help prints the tool's usage on
// stdout and ends it with status 0; an option the tool does not know is named
// in one line on stderr and ends it with status 2, before the tool touches
// anything (so no "--help" folder or file is ever made). Arguments the tool
// cannot run with print the same usage on stderr, with status 2.
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace quarel_tools {

struct ToolOption {
  const char* name;
  bool takesValue;
};

// What main returns at once (0 after the usage, 2 for an unknown option), or
// -1 when the tool goes on to read its arguments itself. An argument longer
// than "-" that starts with '-' is an option, unless it is the value of the
// option before it.
inline int checkToolOptions(int argc, char** argv, const char* usage, std::initializer_list<ToolOption> options = {}) {
  const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
  const char* tool = argc > 0 ? (slash ? slash + 1 : argv[0]) : "tool";
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-' || arg[1] == '\0') continue;
    const ToolOption* known = nullptr;
    for (const ToolOption& option : options)
      if (std::strcmp(arg, option.name) == 0) known = &option;
    if (!known) {
      std::fprintf(stderr, "%s: unknown option %s (try --help)\n", tool, arg);
      return 2;
    }
    if (known->takesValue) ++i;
  }
  return -1;
}

// What main returns for arguments the tool cannot run with: the usage that
// --help prints, on stderr, and status 2.
inline int usageError(const char* usage) {
  std::fputs(usage, stderr);
  return 2;
}

} // namespace quarel_tools
