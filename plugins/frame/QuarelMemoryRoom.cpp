/*
 * Measures the memory left to the process by taking the smallest of several independent limits.
 * Each call reads the Linux proc and cgroup files and the resource limit afresh, so the result is
 * a snapshot that other processes can soon outdate. Functions that read files are kept apart from
 * those that parse text, which lets the parsing run on plain strings.
 */
#include "QuarelMemoryRoom.h"

#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace Quarel {
namespace {

// The largest value drops out of std::min, so a limit that is absent or unreadable does not affect
// the result.
constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

// A file that cannot be opened gives an empty string, which the parsers here take as no
// information. Reading to the end of the stream also suits proc files, whose reported size is
// zero.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A whole decimal number at the start of `text` (blanks and a newline may
// follow); false for anything else, "max" included.
bool wholeNumber(const std::string& text, uint64_t& value) {
    // Checking for digits first keeps out signs and leading blanks, which strtoull would accept.
    // An end of npos means the text is digits throughout.
    const size_t end = text.find_first_not_of("0123456789");
    if (text.empty() || end == 0) return false;
    if (end != std::string::npos && text.find_first_not_of(" \t\r\n", end) != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    value = v;
    return true;
}

// The process's group in the unified hierarchy ("0::/a/b") or in the
// memory controller's own ("4:memory:/a/b"); empty without one.
std::string groupPath(const std::string& cgroupText, bool unified) {
    std::istringstream lines(cgroupText);
    for (std::string line; std::getline(lines, line);) {
        if (unified && line.rfind("0::", 0) == 0) return line.substr(3);
        const size_t at = line.find(":memory:");
        // Skips the eight characters of ":memory:": in "4:memory:/a/b" the match is at 1, so the
        // path starts at 9.
        if (!unified && at != std::string::npos) return line.substr(at + 8);
    }
    return std::string();
}

// The least room of the group and every ancestor that sets a limit, under
// `root`, reading `limitFile` and `usageFile` in each.
uint64_t groupTreeRoom(std::string path, const std::string& root, const char* limitFile, const char* usageFile) {
    if (path.empty()) return kUnlimited;
    uint64_t room = kUnlimited;
    // A limit on an ancestor binds its descendants too, so "/a/b" is followed by "/a" and then
    // "/", where the loop ends.
    for (;;) {
        const std::string dir = root + (path == "/" ? std::string() : path);
        room = std::min(room, memory_room::groupRoom(readText(dir + "/" + limitFile), readText(dir + "/" + usageFile)));
        if (path == "/") break;
        const size_t slash = path.find_last_of('/');
        // A path without a slash also becomes "/", so the loop is sure to finish.
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
    return room;
}

uint64_t controlGroupRoom() {
    const std::string cgroups = readText("/proc/self/cgroup");
    return std::min(groupTreeRoom(groupPath(cgroups, true), "/sys/fs/cgroup", "memory.max", "memory.current"),
                    groupTreeRoom(groupPath(cgroups, false), "/sys/fs/cgroup/memory", "memory.limit_in_bytes",
                                  "memory.usage_in_bytes"));
}

uint64_t addressSpaceRoom() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
    // The first field of statm is the total address space in pages. If it cannot be read, pages is
    // 0 and the whole limit counts as room.
    uint64_t pages = 0;
    std::istringstream statm(readText("/proc/self/statm"));
    statm >> pages;
    const uint64_t used = pages * uint64_t(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

namespace memory_room {

uint64_t systemAvailable(const std::string& meminfoText) {
    std::istringstream lines(meminfoText);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(13));
        uint64_t kib = 0;
        if (fields >> kib) return kib * 1024;
    }
    return kUnlimited;
}

uint64_t groupRoom(const std::string& maxText, const std::string& currentText) {
    uint64_t max = 0, current = 0;
    if (!wholeNumber(maxText, max)) return kUnlimited;  // "max", or no controller
    // An unreadable usage counts as zero, so the limit still applies in full.
    if (!wholeNumber(currentText, current)) current = 0;
    // The comparison comes first because an unsigned 1000 - 1200 would wrap to a huge room.
    return max > current ? max - current : 0;
}

}  // namespace memory_room

uint64_t QuarelMemoryRoom() {
    return std::min({memory_room::systemAvailable(readText("/proc/meminfo")), controlGroupRoom(), addressSpaceRoom()});
}

}  // namespace Quarel
