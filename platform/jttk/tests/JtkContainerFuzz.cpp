// Container bytes straight into the body parser and the tree builder.
#include "JtkContainerFile.h"
#include "JtkEntityFactory.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    jtk_container::Body body;
    std::string error;
    JtkEntityFactory::init(0, 0, nullptr);
    if (jtk_container::parseBody(bytes, body, error))
        jtk_container::buildTree(body, "/nonexistent/fuzz.jt", true, error);
    JtkEntityFactory::fini();
    return 0;
}
