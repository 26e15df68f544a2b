#include "GLDriverResidency.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUAREL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUAREL_LEAK_CHECKED 1
#endif
#endif

#if defined(QUAREL_LEAK_CHECKED)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace OpenGLDrv
{
void KeepGLDriverLoadedForLeakChecks()
{
#if defined(QUAREL_LEAK_CHECKED)
	// Mesa's drivers live in a "dri" folder. The names are gathered first:
	// the loader's list is not to be changed while it is walked.
	std::vector<std::string> Drivers;
	dl_iterate_phdr(
		[](dl_phdr_info* Info, size_t, void* Found) {
			if (Info->dlpi_name && std::strstr(Info->dlpi_name, "/dri/"))
				static_cast<std::vector<std::string>*>(Found)->emplace_back(Info->dlpi_name);
			return 0;
		},
		&Drivers);
	for (const std::string& Driver : Drivers) dlopen(Driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
} // namespace OpenGLDrv
