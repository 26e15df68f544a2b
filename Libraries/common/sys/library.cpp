/*
 * Opens shared libraries with dlopen from the running executable's own folder, so the current
 * directory does not matter. The handle from openLibrary is what getSymbol searches and
 * closeLibrary gives back.
 */
#include "sys/library.h"

#include "sys/filename.h"
#include "sys/sysinfo.h"

#include <dlfcn.h>

#include <stdexcept>

namespace zelvin {

opaque_lib_t* openLibrary(const std::string& name) {
  const FileName file = FileName(getExecutableFileName()).path() + ("lib" + name + ".so");
  // RTLD_NOW resolves undefined functions here, so a missing one fails the open instead of a later
  // call.
  void* library = dlopen(file.c_str(), RTLD_NOW);
  if (!library) {
    const char* error = dlerror();
    throw std::runtime_error(error ? error : "cannot open library " + file.str());
  }
  return static_cast<opaque_lib_t*>(library);
}

void* getSymbol(opaque_lib_t* library, const std::string& name) { return dlsym(library, name.c_str()); }

void closeLibrary(opaque_lib_t* library) { dlclose(library); }

} // namespace zelvin
