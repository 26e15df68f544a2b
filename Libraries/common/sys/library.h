#pragma once

#include <string>

namespace zelvin {

struct opaque_lib_t; // a dlopen handle

// Opens "lib<name>.so" from the executable's folder; throws dlerror()'s text.
opaque_lib_t* openLibrary(const std::string& name);
void* getSymbol(opaque_lib_t* library, const std::string& name); // null when missing
void closeLibrary(opaque_lib_t* library);

} // namespace zelvin
