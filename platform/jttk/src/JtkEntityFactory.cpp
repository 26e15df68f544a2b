/*
 * Makes the toolkit's entities and keeps the live ones on a doubly linked list that runs through
 * the entities themselves. The base constructor links an entity in and the base destructor takes
 * it out, so fini can find and delete whatever is left. The create functions return null before
 * init and again after fini. While fini runs, a shared flag stops unref and release from deleting
 * anything.
 */
#include "JtkEntityFactory.h"

#include <vector>

namespace {

struct FactoryState {
    bool initialized = false;
    bool tearingDown = false;
    bool cadUnavailable = false;
    JtkRefCounted* live = nullptr;  // the newest live entity; each links to the one made before
    int liveCount = 0;
};

FactoryState& state() {
    static FactoryState s;
    return s;
}

}  // namespace

JtkEntity::~JtkEntity() = default;
JtkClientData::~JtkClientData() = default;

JtkRefCounted::JtkRefCounted() { JtkEntityFactory::track(this); }
JtkRefCounted::~JtkRefCounted() { JtkEntityFactory::untrack(this); }

// At a count of zero this does nothing, so a new entity nobody has referenced is freed by ref()
// and then unref(). During fini the count still drops, but the deletion is left to fini.
void JtkRefCounted::unref() {
    if (m_refs > 0 && --m_refs == 0 && !JtkEntityFactory::tearingDown()) delete this;
}

// The flag is tested before `other` is touched, because during fini `other` may already be
// deleted.
void JtkRefCounted::release(JtkRefCounted* other) {
    if (other && !JtkEntityFactory::tearingDown()) other->unref();
}

bool JtkRefCounted::factoryTearingDown() { return JtkEntityFactory::tearingDown(); }

void JtkEntityFactory::track(JtkRefCounted* entity) {
    FactoryState& s = state();
    entity->m_nextLive = s.live;
    if (s.live) s.live->m_prevLive = entity;
    s.live = entity;
    ++s.liveCount;
}

// The head has no predecessor and is recognised by s.live instead. An entity that is neither
// linked nor the head leaves the list and the count as they are.
void JtkEntityFactory::untrack(JtkRefCounted* entity) {
    FactoryState& s = state();
    if (entity->m_prevLive)
        entity->m_prevLive->m_nextLive = entity->m_nextLive;
    else if (s.live == entity)
        s.live = entity->m_nextLive;
    else
        return;  // not in the list
    if (entity->m_nextLive) entity->m_nextLive->m_prevLive = entity->m_prevLive;
    entity->m_prevLive = entity->m_nextLive = nullptr;
    --s.liveCount;
}
bool JtkEntityFactory::tearingDown() { return state().tearingDown; }

int JtkEntityFactory::init(int, int, void*) {
    state().initialized = true;
    return 1;
}

// Deletes every live entity whatever its reference count, so pointers that callers still hold are
// dangling afterwards.
int JtkEntityFactory::fini() {
    FactoryState& s = state();
    // Entities left over may point at each other: delete them without
    // following references.
    s.tearingDown = true;
    // The pointers are copied out first: each delete runs untrack, which changes the very links
    // this walk follows.
    std::vector<JtkRefCounted*> left;
    left.reserve(static_cast<size_t>(s.liveCount));
    for (JtkRefCounted* e = s.live; e; e = e->m_nextLive) left.push_back(e);
    for (auto* entity : left) delete entity;
    s.live = nullptr;
    s.liveCount = 0;
    s.tearingDown = false;
    s.initialized = false;
    return 1;
}

bool JtkEntityFactory::isInitialized() { return state().initialized; }
int JtkEntityFactory::liveEntityCount() { return state().liveCount; }
void JtkEntityFactory::setCADUnavailableForTesting(bool unavailable) { state().cadUnavailable = unavailable; }

// The expression is evaluated only when initialized, so otherwise nothing is constructed and the
// caller gets null.
#define JTK_MAKE(expr) (state().initialized ? (expr) : nullptr)

JtkCADImporter* JtkEntityFactory::createCADImporter() {
    return state().cadUnavailable ? nullptr : JTK_MAKE(new JtkCADImporter());
}
JtkCADExporter* JtkEntityFactory::createCADExporter() {
    return state().cadUnavailable ? nullptr : JTK_MAKE(new JtkCADExporter());
}
JtkTraverser* JtkEntityFactory::createTraverser() { return JTK_MAKE(new JtkTraverser()); }
JtkTexImageDescription* JtkEntityFactory::createTexImageDescription() { return JTK_MAKE(new JtkTexImageDescription()); }

JtkAssembly* JtkEntityFactory::createAssembly(const JtkString& name, int, int) {
    JtkAssembly* a = JTK_MAKE(new JtkAssembly());
    if (a) a->setName(name);
    return a;
}

JtkPart* JtkEntityFactory::createPart(const JtkString& name, int, int) {
    JtkPart* p = JTK_MAKE(new JtkPart());
    if (p) p->setName(name);
    return p;
}

// Only a part or an assembly can be shown, so an instance of an instance gives null. The null test
// must stay ahead of the constructor, which calls original->ref() unchecked.
JtkInstance* JtkEntityFactory::createInstance(JtkHierarchy* original, int) {
    if (!original || (original->typeID() != JtkPART && original->typeID() != JtkASSEMBLY)) return nullptr;
    return JTK_MAKE(new JtkInstance(original));
}

JtkTransform* JtkEntityFactory::createTransform() { return JTK_MAKE(new JtkTransform()); }
JtkMaterial* JtkEntityFactory::createMaterial() { return JTK_MAKE(new JtkMaterial()); }
JtkTexImage* JtkEntityFactory::createTexImage(int kind) { return JTK_MAKE(new JtkTexImage(kind)); }

JtkShape* JtkEntityFactory::createTriStripSet(int normalBinding, int colorBinding, int textureBinding) {
    return JTK_MAKE(new JtkShape(JtkTRI_STRIP_SET, normalBinding, colorBinding, textureBinding));
}
JtkShape* JtkEntityFactory::createLineStripSet() { return JTK_MAKE(new JtkShape(JtkLINE_STRIP_SET, 0, 0, 0)); }

JtkProperty* JtkEntityFactory::createStringProperty(const JtkString& value) {
    JtkProperty* p = JTK_MAKE(new JtkProperty());
    // The comma keeps both assignments under the null test.
    if (p) p->m_type = JtkProperty::STRING, p->m_text = value;
    return p;
}
JtkProperty* JtkEntityFactory::createIntProperty(int value) {
    JtkProperty* p = JTK_MAKE(new JtkProperty());
    if (p) p->m_type = JtkProperty::INTEGER, p->m_int = value;
    return p;
}
JtkProperty* JtkEntityFactory::createFloatProperty(float value) {
    JtkProperty* p = JTK_MAKE(new JtkProperty());
    if (p) p->m_type = JtkProperty::FLOAT, p->m_float = value;
    return p;
}
JtkProperty* JtkEntityFactory::createDateProperty(const short date[6]) {
    JtkProperty* p = JTK_MAKE(new JtkProperty());
    if (p) {
        p->m_type = JtkProperty::DATE;
        for (int i = 0; i < 6; ++i) p->m_date[i] = date[i];
    }
    return p;
}
