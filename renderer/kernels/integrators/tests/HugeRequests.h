#pragma once
// Whether a request far past the machine's memory is refused when made.
// Linux refuses it unless told to overcommit always (vm.overcommit_memory
// = 1): then it is granted and fails only when its pages are written, so
// tests that expect the refusal skip those cases there.

#include <fstream>

inline bool hugeRequestsAreRefused() {
  std::ifstream policy("/proc/sys/vm/overcommit_memory");
  int mode = 0;
  return !(policy >> mode) || mode != 1;
}
