/*
 * Turns a JT file into a document by letting the toolkit load a hierarchy and then walking it with
 * callbacks. Import clears the state of the last run, sets the budget and starts the walk;
 * traversal sends each node to the function for its kind, and postTraversal resets the material
 * afterwards. The callbacks are static and reach their state through the single instance, so
 * imports must not overlap. Once a budget or memory limit is hit, m_stopped ends the work and
 * Import swaps the partial document for an empty one.
 */
#include "CQuarelJTHandler.h"

#include "QuarelMemoryRoom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace Quarel {

CQuarelJTHandler* CQuarelJTHandler::m_instance = nullptr;

namespace {

const char* const kOutOfMemoryReading = "the import ran out of memory reading the file";
const char* const kOutOfMemory = "the import ran out of memory";

}  // namespace

CQuarelJTHandler* CQuarelJTHandler::getInstance() {
    if (!m_instance) m_instance = new CQuarelJTHandler();
    return m_instance;
}

CQuarelImportBudget CQuarelJTHandler::defaultBudget() {
    CQuarelImportBudget budget;
    // Both counts default to the largest int, 2147483647, so by default the byte limit depends on
    // the machine and these two do not.
    budget.m_entities = budget.m_triangles = static_cast<uint64_t>(std::numeric_limits<int>::max());
    // The count is what the document keeps; on the way the document's lists
    // grow by copying (three times a list at its peak), each node's child
    // list and the allocator's own blocks come on top. Half of what is left
    // keeps room for them, so the budget, not the allocator, meets the limit.
    budget.m_bytes = QuarelMemoryRoom() / 2;
    return budget;
}

// Charges planned work against the budget. The three measures are tested before any is added, so a
// refusal leaves m_spent unchanged. The first refusal is final: later calls return false even for
// amounts that would fit.
bool CQuarelJTHandler::spend(uint64_t entities, uint64_t triangles, uint64_t bytes, const std::string& what) {
    if (m_stopped) return false;
    struct Measure {
        uint64_t spent, more, limit;
        const char* unit;
    } measures[] = {{m_spent.m_entities, entities, m_budget.m_entities, "entities"},
                    {m_spent.m_triangles, triangles, m_budget.m_triangles, "triangles"},
                    {m_spent.m_bytes, bytes, m_budget.m_bytes, "bytes"}};
    // Written without spent + more, which could overflow; the first test keeps limit - more from
    // wrapping below zero. With a limit of 100 and 60 spent, 40 more passes because 60 > 60 is
    // false, while 41 fails because 60 > 59.
    for (const Measure& m : measures)
        if (m.more > m.limit || m.spent > m.limit - m.more) {
            m_error = "the import stopped at " + what + ": it would make more than its budget of " +
                      std::to_string(m.limit) + " " + m.unit;
            m_stopped = true;
            return false;
        }
    m_spent.m_entities += entities;
    m_spent.m_triangles += triangles;
    m_spent.m_bytes += bytes;
    return true;
}

// Drops the document pointer without deleting it, so a document returned by an earlier Import
// survives the next one. m_error is left alone, which lets the reason for a stop outlast the
// clean-up.
void CQuarelJTHandler::reset() {
    m_parts.clear();
    m_assemblies.clear();
    m_colorMaterials.clear();
    m_textureMaterials.clear();
    m_ownMaterialTables.clear();
    m_currentMaterial = m_previousMaterial = nullptr;
    m_document = nullptr;
}

namespace {

// Accepts null and entities that are not reference-counted. The type check has to come before the
// downcast, which checks nothing itself.
void takeRef(JtkEntity* e) {
    if (e && e->isOfSubType(JtkREFCOUNTED)) static_cast<JtkRefCounted*>(e)->ref();
}

void dropRef(JtkEntity* e) {
    if (e && e->isOfSubType(JtkREFCOUNTED)) static_cast<JtkRefCounted*>(e)->unref();
}

}  // namespace

CQuarelDocument* CQuarelJTHandler::Import(const CQuarelString& fileName) {
    // The directory, the polyline flag and the budget stay as set before
    // the call.
    reset();
    m_spent = CQuarelImportBudget();
    m_stopped = false;
    m_textureFolderReady = false;
    m_error.clear();
    // Room for the out-of-memory reasons, so that giving one takes no memory.
    m_error.reserve(std::max(std::strlen(kOutOfMemoryReading), std::strlen(kOutOfMemory)));
    m_warnings.clear();
    bool outOfMemory = false;

    JtkEntityFactory::init(0, 0, nullptr);
    JtkCADImporter* importer = JtkEntityFactory::createCADImporter();
    if (importer) {
        takeRef(importer);
        importer->setBrepLoadOption(0);
        importer->setShapeLoadOption(1);
        // Made before the file is read, so a failed read still returns an empty document, with the
        // reason in m_error.
        m_document = CQuarelDocument::Create(true);
        JtkHierarchy* root = nullptr;
        try {
            root = importer->import(JtkString(static_cast<const char*>(fileName)));
            // Copied while the importer is still referenced, as its error is out of reach once the
            // importer is released.
            if (!root) m_error = importer->lastError().str();
        } catch (const std::bad_alloc&) {
            // root stays null here, so the walk is skipped and the empty document is returned.
            m_error = kOutOfMemoryReading;
        }
        takeRef(root);
        if (root) {
            // Measured after the file is loaded, so memory the toolkit's hierarchy already takes
            // is not counted as free. A requested value of 0 means the default for that measure.
            const CQuarelImportBudget defaults = defaultBudget();
            m_budget.m_entities = m_requested.m_entities ? m_requested.m_entities : defaults.m_entities;
            m_budget.m_triangles = m_requested.m_triangles ? m_requested.m_triangles : defaults.m_triangles;
            m_budget.m_bytes = m_requested.m_bytes ? m_requested.m_bytes : defaults.m_bytes;
            JtkTraverser* traverser = JtkEntityFactory::createTraverser();
            if (traverser) {
                takeRef(traverser);
                traverser->setupPreActionCallback(traversal);
                traverser->setupPostActionCallback(postTraversal);
                try {
                    traverser->traverseGraph(root, nullptr);
                } catch (const std::bad_alloc&) {
                    // Only flags are set while memory is short; the message waits until the
                    // partial document is gone. Setting m_stopped as well sends this case through
                    // the same clean-up as an exceeded budget.
                    outOfMemory = m_stopped = true;
                }
                dropRef(traverser);
            }
        }
        dropRef(root);
        dropRef(importer);
        if (m_stopped) {
            // What was made before the stop is not the file's document; it
            // goes first, so what follows has memory again.
            delete m_document;
            // Follows the delete at once, so the part, assembly and material tables keep nothing
            // from the discarded run.
            reset();
            if (outOfMemory) m_error = kOutOfMemory;
            m_document = CQuarelDocument::Create(true);
        }
    } else {
        m_error = "the toolkit offers no CAD importer";
    }
    JtkEntityFactory::fini();
    return m_document;
}

// Handles the material before the node itself, so that it can be current when the geometry is
// made. A texture takes precedence over a plain material on the same node. The check at the top
// makes any further call after a stop do nothing.
int CQuarelJTHandler::traversal(JtkHierarchy* node, int, JtkClientData* clientData) {
    CQuarelJTHandler* h = getInstance();
    if (h->m_stopped) return 0;
    JtkTexImage* texture = node->getTexImage();
    if (texture) h->processTexMaterial(texture);
    JtkMaterial* material = node->getMaterial();
    if (!texture && material) h->processColorMaterial(material);
    switch (node->typeID()) {
        case JtkASSEMBLY:
            h->processAssembly(node, clientData);
            break;
        case JtkPART:
            h->processPart(node, clientData);
            break;
        case JtkINSTANCE:
            h->processInstance(node);
            break;
        default:
            break;
    }
    // Tested again because the processing above may have used up the budget.
    return h->m_stopped ? 0 : 1;
}

int CQuarelJTHandler::postTraversal(JtkHierarchy*, int, JtkClientData*) {
    getInstance()->resetMaterial();
    return 1;
}

void CQuarelJTHandler::processShape(JtkShape* shape, JtkClientData* clientData) {
    if (shape->typeID() == JtkLINE_STRIP_SET)
        handleLine(shape, clientData);
    else
        handleStripe(shape, clientData);
}

// Remembers one earlier material, and only when isNew is set. The save must come before the
// assignment: with A current, a new B leaves A as previous, and a new C after it leaves B, so A is
// forgotten.
void CQuarelJTHandler::makeCurrent(CQuarelMaterial* material, bool isNew) {
    if (isNew) m_previousMaterial = m_currentMaterial;
    m_currentMaterial = material;
}

}  // namespace Quarel
