// Assemblies, parts and instances of the JT tree as scene nodes.
#include "CQuarel3DObject.h"
#include "CQuarelGeometry.h"
#include "CQuarelJTHandler.h"
#include "CQuarelTransform.h"
#include "CQuarelTransformNode.h"
#include "QuarelImportBytes.h"
#include "QuarelTruncate.h"

#include <string>

namespace Quarel {

CQuarelString strcvt(const JtkString& text) { return CQuarelString(text.getString()); }

// With three transforms the attributes are taken in the order 2, 1, 0, each multiplied onto the
// product so far. A node without transforms gives the matrix as it is constructed.
CQuarelMatrix localMatrix(JtkHierarchy* node) {
    CQuarelMatrix matrix;
    const int n = node->numAttribs(JtkTRANSFORM);
    for (int i = 0; i < n; ++i) {
        auto* t = static_cast<JtkTransform*>(node->getAttrib(JtkTRANSFORM, n - 1 - i));
        double elements[16];
        t->getTElements(elements);
        CQuarelMatrix m;
        // The toolkit's elements are laid out the other way round from the host's. Loaded
        // transposed, a translation ends in the last column: a shift of 7 along z is then read as
        // M(11).
        m.LoadTranspose(elements);
        matrix *= m;
    }
    return matrix;
}

namespace {

// The scene node made for the JT node's parent, if any.
CQuarelSceneNode* parentSceneNode(JtkHierarchy* node) {
    // Works only if the parent was set up before its children, since setUpNode is what leaves the
    // container on it. A root, or a parent for which no scene node was made, gives null, and the
    // child then stays without a parent.
    JtkHierarchy* parent = node->parent();
    if (!parent) return nullptr;
    auto* container = dynamic_cast<CQuarelJTHandler::nodeContainer*>(parent->getClientData());
    return container ? container->getNode() : nullptr;
}

std::string propertyText(const JtkProperty& value) {
    switch (value.valueType()) {
        case JtkProperty::STRING:
            return value.getString().str();
        case JtkProperty::INTEGER:
            return std::to_string(value.getInt());
        case JtkProperty::FLOAT:
            // Floats lose their fraction and are held to the int range: -2.9 becomes "-2" and 1e30
            // becomes "2147483647".
            return std::to_string(TruncateToInt(value.getFloat()));
        case JtkProperty::DATE: {
            short d[6];
            value.getDate(d);
            // The parts are not padded with zeros, so a date reads "2017\5\3 14:7:9".
            return std::to_string(d[0]) + "\\" + std::to_string(d[1]) + "\\" + std::to_string(d[2]) + " " +
                   std::to_string(d[3]) + ":" + std::to_string(d[4]) + ":" + std::to_string(d[5]);
        }
        default:
            // A property of another type keeps its name in the metadata, with an empty value.
            return std::string();
    }
}

}  // namespace

// The category is made first and stays even when the node has no properties. Properties the
// toolkit cannot give, or gives without a value, are left out.
void getMetaData(CQuarelSceneNode* sceneNode, JtkHierarchy* node) {
    const CQuarelString category("JtProperties");
    sceneNode->MetaData().InsertCatagory(category);
    for (int i = 0; i < node->numProperties(); ++i) {
        JtkString key;
        JtkProperty* value = nullptr;
        if (!node->getProperty(i, key, value) || !value) continue;
        std::string name = key.str();
        // One trailing "::" is cut from the key, so "Material::" is stored as "Material". The
        // length is tested first because a shorter key has no such place to compare at.
        if (name.size() >= 2 && name.compare(name.size() - 2, 2, "::") == 0) name.resize(name.size() - 2);
        sceneNode->MetaData().SetValue(CQuarelString(propertyText(*value).c_str()), CQuarelString(name.c_str()),
                                       category, CQuarelString());
    }
}

// The work that assemblies and parts have in common. The container left on the node at the end is
// how its children and its shapes find this scene node later, so this must run before any of them
// is handled.
void CQuarelJTHandler::setUpNode(JtkHierarchy* node, CQuarelSceneNode* sceneNode) {
    sceneNode->SetLocalMatrix(localMatrix(node));
    sceneNode->SetName(strcvt(node->name()));
    if (CQuarelSceneNode* parent = parentSceneNode(node)) sceneNode->SetParent(parent);
    auto* container = new nodeContainer();
    container->setNode(sceneNode);
    node->setClientData(container);
}

// Asks the budget before making anything, so a refused assembly leaves no scene node. The caller
// must pass a node that really is an assembly, as the cast below does not check it.
void CQuarelJTHandler::processAssembly(JtkHierarchy* node, JtkClientData*) {
    if (!spend(1, 0, sizeof(CQuarelTransformNode) + kEntitySlotBytes, "assembly \"" + node->name().str() + "\""))
        return;
    CQuarelTransformNode* sceneNode = CQuarelTransformNode::Create(m_document);
    setUpNode(node, sceneNode);
    sceneNode->SetNodeType(eNodeTypeAssembly);
    // Kept so that processInstance can find the subtree to copy.
    m_assemblies[static_cast<JtkAssembly*>(node)] = sceneNode;
    getMetaData(sceneNode, node);
}

// Makes the part's node and at once all its shapes. setUpNode has to come before the loop, since
// the shapes get their parent from the client data it sets.
void CQuarelJTHandler::processPart(JtkHierarchy* node, JtkClientData*) {
    auto* part = static_cast<JtkPart*>(node);
    if (!spend(1, 0, sizeof(CQuarelTransformNode) + kEntitySlotBytes, "part \"" + node->name().str() + "\"")) return;
    CQuarelTransformNode* sceneNode = CQuarelTransformNode::Create(m_document);
    getMetaData(sceneNode, node);
    setUpNode(node, sceneNode);
    sceneNode->SetNodeType(eNodeTypePart);
    // Takes only the shapes of level 0; other levels of detail are not imported.
    for (int i = 0; i < part->numPolyShapes(0); ++i) {
        JtkShape* shape = part->getPolyShape(0, i);
        if (!shape || !part->getClientData()) continue;
        // A shape's own material becomes the current one while it is processed. Putting the former
        // one back keeps it from passing on to the next shape.
        CQuarelMaterial* remembered = m_currentMaterial;
        processShape(shape, part->getClientData());
        m_currentMaterial = remembered;
        if (m_stopped) return;
    }
    // Entered only when all shapes are done: a stopped part returns above and is not there for an
    // instance to copy half made.
    m_parts[part] = sceneNode;
}

// Copies the subtree already made for the original and gives the copy the instance's name, place,
// properties and material. The original must have been handled before; an instance whose original
// has no scene node yet adds nothing.
void CQuarelJTHandler::processInstance(JtkHierarchy* node) {
    JtkHierarchy* original = static_cast<JtkInstance*>(node)->original();
    CQuarelSceneNode* made = nullptr;
    if (original->typeID() == JtkPART) {
        auto part = m_parts.find(static_cast<JtkPart*>(original));
        if (part != m_parts.end()) made = part->second;
    } else if (original->typeID() == JtkASSEMBLY) {
        auto assembly = m_assemblies.find(static_cast<JtkAssembly*>(original));
        if (assembly != m_assemblies.end()) made = assembly->second;
    }
    if (!made) return;
    // The copy makes as many nodes as the subtree it copies: counted before
    // it is made, so instances of instances cannot multiply past the budget.
    uint64_t nodes = 0, bytes = sizeof(CQuarelTransform) + kEntitySlotBytes;
    // Walks the subtree with a list of its own instead of recursion, so a deep tree does not use
    // up the call stack.
    std::vector<const CQuarelSceneNode*> pending{made};
    std::vector<CQuarelSceneNode*> children;
    while (!pending.empty()) {
        const CQuarelSceneNode* n = pending.back();
        pending.pop_back();
        ++nodes;
        // Only the nodes are counted, not vertices or triangles, because the copied objects point
        // at the same geometry.
        bytes += nodeBytes(
            *n, dynamic_cast<const CQuarel3DObject*>(n) ? sizeof(CQuarel3DObject) : sizeof(CQuarelTransformNode));
        children.clear();
        n->Children(children, false);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    // The one extra entity is the transform made below. A part with one shape takes 3: the part's
    // node, its object and the transform.
    if (!spend(nodes + 1, 0, bytes, "instance \"" + node->name().str() + "\"")) return;
    CQuarelSceneNode* copy = made->CreateTreeCopy(m_document, nullptr, true);

    CQuarelMatrix matrix = localMatrix(node);
    copy->SetName(strcvt(node->name()));
    if (CQuarelSceneNode* parent = parentSceneNode(node)) copy->SetParent(parent);
    CQuarelTransform* transform = CQuarelTransform::Create(m_document);
    transform->LoadMatrix(matrix);
    copy->SetLocalTransform(transform);
    getMetaData(copy, node);

    // As with shapes, a texture wins over a colour. An instance with neither leaves the materials
    // of its copy alone.
    if (JtkTexImage* texture = node->getTexImage()) {
        processTexMaterial(texture);
        processInstanceMaterial(copy);
    } else if (auto* material = static_cast<JtkMaterial*>(node->getAttrib(JtkMATERIAL, 0))) {
        processColorMaterial(material);
        processInstanceMaterial(copy);
    }
}

// Gives the current material to all objects below the node, except those whose shape brought its
// own. An object without a vertex table has a default ID to look up, which is not among the
// remembered ones, so it takes the material too.
void CQuarelJTHandler::processInstanceMaterial(CQuarelSceneNode* sceneNode) {
    std::vector<CQuarelSceneNode*> children;
    sceneNode->Children(children, false);
    for (auto* child : children) processInstanceMaterial(child);
    auto* object = dynamic_cast<CQuarel3DObject*>(sceneNode);
    if (!object) return;
    CQuarelGeometry* geometry = object->Geometry();
    CQuarelID table = geometry && geometry->VerticiesTable() ? geometry->VerticiesTable()->ID() : CQuarelID();
    if (!m_ownMaterialTables.count(table)) object->SetMaterial(m_currentMaterial);
}

}  // namespace Quarel
