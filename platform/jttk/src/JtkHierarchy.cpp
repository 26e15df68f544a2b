/*
 * Holds the nodes of a tree and the attributes, shapes and properties hung on them. The add
 * methods take one reference per entry and the destructors give it back through release, which
 * does nothing while the factory tears down. A child's link to its parent is a plain pointer
 * without a reference. Getters hand out borrowed pointers and leave the count alone.
 */
#include "JtkHierarchy.h"

int JtkAttribHolder::numAttribs(int typeID) const {
    int n = 0;
    for (auto* a : m_attribs) n += a->typeID() == typeID;
    return n;
}

JtkAttrib* JtkAttribHolder::getAttrib(int typeID, int index) const {
    // The index counts only attributes of the wanted type, as index-- runs only on a type match.
    // For material, transform, material and index 1, the first material lowers it to 0 and the
    // second is returned.
    for (auto* a : m_attribs)
        if (a->typeID() == typeID && index-- == 0) return a;
    return nullptr;
}

void JtkAttribHolder::addAttrib(JtkAttrib* attrib) {
    if (!attrib) return;
    attrib->ref();
    m_attribs.push_back(attrib);
}

void JtkAttribHolder::releaseAttribs() {
    for (auto* a : m_attribs) JtkRefCounted::release(a);
    m_attribs.clear();
}

JtkShape::JtkShape(int type, int normalBinding, int colorBinding, int textureBinding)
    : m_type(type), m_bindings{normalBinding, colorBinding, textureBinding} {}

JtkShape::~JtkShape() { releaseAttribs(); }

void JtkShape::getBindings(int& normalBinding, int& colorBinding, int& textureBinding) const {
    normalBinding = m_bindings[0], colorBinding = m_bindings[1], textureBinding = m_bindings[2];
}

// Counts are in points, not floats: 12 vertex floats give 4, and 8 texture floats give 4. The
// pointers lead into the shape's own storage; on a bad index the outputs stay untouched.
bool JtkShape::getInternal(int index, const float*& vertices, int& vertexCount, const float*& normals, int& normalCount,
                           const float*& colors, int& colorCount, const float*& texCoords, int& texCoordCount) const {
    if (index < 0 || index >= numPrimitives()) return false;
    const Strip& s = m_strips[index];
    vertices = s.vertices.data(), vertexCount = static_cast<int>(s.vertices.size() / 3);
    normals = s.normals.data(), normalCount = static_cast<int>(s.normals.size() / 3);
    colors = s.colors.data(), colorCount = static_cast<int>(s.colors.size() / 3);
    texCoords = s.texCoords.data(), texCoordCount = static_cast<int>(s.texCoords.size() / 2);
    return true;
}

void JtkShape::addPrimitive(const float* vertices, int vertexCount, const float* normals, int normalCount,
                            const float* colors, int colorCount, const float* texCoords, int texCoordCount) {
    // A null pointer or a count below 1 gives an empty array. Widening to size_t comes before the
    // multiplication, so a large count does not overflow int.
    auto take = [](const float* p, int count, int width) {
        return p && count > 0 ? std::vector<float>(p, p + size_t(count) * width) : std::vector<float>();
    };
    m_strips.push_back({take(vertices, vertexCount, 3), take(normals, normalCount, 3), take(colors, colorCount, 3),
                        take(texCoords, texCoordCount, 2)});
}

JtkHierarchy::~JtkHierarchy() {
    delete m_clientData;
    for (auto& p : m_properties) release(p.second);
    releaseAttribs();
}

void JtkHierarchy::setClientData(JtkClientData* data) {
    // Without this test, setting the same data again would delete it and then keep the dead
    // pointer.
    if (data == m_clientData) return;
    delete m_clientData;
    m_clientData = data;
}

bool JtkHierarchy::getProperty(int index, JtkString& key, JtkProperty*& value) const {
    if (index < 0 || index >= numProperties()) return false;
    key = m_properties[index].first;
    value = m_properties[index].second;
    return true;
}

void JtkHierarchy::addProperty(const JtkString& key, JtkProperty* value) {
    if (!value) return;
    value->ref();
    m_properties.emplace_back(key, value);
}

JtkHierarchy* JtkAssembly::child(int index) const {
    return index < 0 || index >= numChildren() ? nullptr : m_children[index];
}

// A node has at most one parent; showing it elsewhere takes an instance. The walk up from this
// node refuses cycles: if A holds B, adding A to B meets A on the way up and fails.
bool JtkAssembly::addChild(JtkHierarchy* child) {
    if (!child || child->m_parent) return false;
    for (const JtkHierarchy* a = this; a; a = a->m_parent)
        if (a == child) return false;
    child->ref();
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

JtkAssembly::~JtkAssembly() {
    // Releasing a child may delete an assembly with children of its own. The
    // outermost destructor releases them all one after another, so a deep
    // tree does not nest a destructor call per level. The list of children
    // still to release runs through the children themselves: a destructor
    // must not allocate, as it may run because memory ran out.
    // The factory tearing down deletes every entity itself, children that
    // may be gone already included: nothing is released then.
    if (factoryTearingDown()) return;
    static thread_local JtkHierarchy** pending = nullptr;
    JtkHierarchy* released = nullptr;
    const bool outermost = pending == nullptr;
    if (outermost) pending = &released;
    for (auto* c : m_children) {
        // A child that others still reference lives on, and with no parent it can be added to
        // another assembly.
        c->m_parent = nullptr;
        c->m_nextReleased = *pending;
        *pending = c;
    }
    // A nested destructor stops here: its children are now on the outermost one's list, whose loop
    // releases them.
    if (!outermost) return;
    while (released) {
        JtkHierarchy* c = released;
        // The list moves on before the release, which may delete c and put c's own children at the
        // front.
        released = c->m_nextReleased;
        c->m_nextReleased = nullptr;
        release(c);
    }
    pending = nullptr;
}

int JtkPart::numPolyShapes(int lod) const {
    return lod < 0 || lod >= numPolyLODs() ? 0 : static_cast<int>(m_lods[lod].size());
}

JtkShape* JtkPart::getPolyShape(int lod, int index) const {
    if (index < 0 || index >= numPolyShapes(lod)) return nullptr;
    return m_lods[lod][index];
}

void JtkPart::addPolyShape(JtkShape* shape, int lod) {
    if (!shape || lod < 0 || lod > 64) return;
    // Skipped levels become empty: a first shape at lod 2 makes three levels, with 0 and 1 empty.
    if (lod >= numPolyLODs()) m_lods.resize(lod + 1);
    shape->ref();
    m_lods[lod].push_back(shape);
}

JtkPart::~JtkPart() {
    // A shape added several times holds that many references, and each entry releases one.
    for (auto& lod : m_lods)
        for (auto* s : lod) release(s);
}

JtkInstance::JtkInstance(JtkHierarchy* original) : m_original(original) { original->ref(); }
JtkInstance::~JtkInstance() { release(m_original); }
