#pragma once
// The options every tool reads alike: -h or --help prints the tool's usage on
// stdout and ends it with status 0; an option the tool does not know is named
// in one line on stderr and ends it with status 2, before the tool touches
// anything (so no "--help" folder or file is ever made). Arguments the tool
// cannot run with print the same usage on stderr, with status 2.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
// The program's own name, as its messages begin.
inline const char* toolName(int argc, char** argv) {
  const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
  return argc > 0 ? (slash ? slash + 1 : argv[0]) : "tool";
}

inline int checkToolOptions(int argc, char** argv, const char* usage, std::initializer_list<ToolOption> options = {}) {
  const char* tool = toolName(argc, argv);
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

// Reads all of `text` as a whole number from `low` to `high`: no blanks, no
// fraction, nothing past the digits; decimal, or with base 0 also "0x..."
// (codes that are written in hexadecimal).
inline bool wholeNumberIn(const char* text, long long low, long long high, long long& value, int base = 10) {
  if (!text || !*text || !(std::isdigit(static_cast<unsigned char>(*text)) || *text == '-' || *text == '+'))
    return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, base);
  if (errno == ERANGE || *end || end == text || v < low || v > high) return false;
  value = v;
  return true;
}

// Reads all of `text` as a finite decimal number from `low` to `high`
// ("nan", "inf" and hexadecimal forms refused).
inline bool finiteNumberIn(const char* text, double low, double high, double& value) {
  if (!text || !*text || std::strpbrk(text, "xXnNiI") || std::isspace(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno == ERANGE || *end || end == text || !std::isfinite(v) || v < low || v > high) return false;
  value = v;
  return true;
}

// What main returns for a value the tool cannot take: one line naming the
// value and what it must be, on stderr, and status 2.
inline int valueError(const char* tool, const char* what, const char* text, const char* must) {
  std::fprintf(stderr, "%s: %s \"%s\" is not %s\n", tool, what, text, must);
  return 2;
}

} // namespace quarel_tools
