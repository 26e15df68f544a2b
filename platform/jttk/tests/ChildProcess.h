#pragma once
// Runs a piece of a test in a child process, so that a limit set there (an
// address-space limit) or a crash stays in the child.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace jtk_build {

// What `work` reports, or what went wrong with the child: "the child died
// of signal N: ..." or "the child failed: ...".
inline std::string inChild(const std::function<std::string()>& work) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string report = work();
        const ssize_t written = ::write(out[1], report.data(), report.size());
        _exit(written == ssize_t(report.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status)) + ": " + report;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + report;
    return report;
}

// AddressSanitizer reserves terabytes of shadow address space, so no child
// can run under a few gigabytes of address-space limit in that build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitWorks = false;
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif

}  // namespace jtk_build
