// File bytes through the whole import: the toolkit's reader, the handler's
// walk of the tree and the document it builds, textures written included.
#include "CQuarelDocument.h"
#include "CQuarelJTHandler.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One folder per process for the file and the textures an input makes.
const std::string& workFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/quarel-jt-import-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quarel;
    const std::string path = workFolder() + "/input.jt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CQuarelJTHandler* handler = CQuarelJTHandler::getInstance();
    handler->setTextureOutputDirectory(CQuarelString((workFolder() + "/textures").c_str()));
    handler->setImportPolylines(true);
    // A small budget: a few bytes may ask for millions of nodes, and the
    // budget's stop is part of what is fuzzed.
    CQuarelImportBudget budget;
    budget.m_entities = 100000;
    budget.m_triangles = 1000000;
    budget.m_bytes = 64u << 20;
    handler->setBudget(budget);
    std::unique_ptr<CQuarelDocument> document(handler->Import(CQuarelString(path.c_str())));
    return 0;
}
