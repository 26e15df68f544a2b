#include "CQuarelJTHandler.h"

#include "CQuarelConvert.h"
#include "CQuarelGeometry.h"

#include <QImage>

#include "QuarelMemoryRoom.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Quarel {

CQuarelString strcvt(const JtkString& text) { return CQuarelString(text.getString()); }

namespace {

std::string jtName(const CQuarelSceneNode& node) {
    if (!node.Name().IsEmpty()) return node.Name().Utf8();
    return node.DefaultLabel().Utf8() + "~" + std::to_string(node.ID().Index());
}

JtkTransform* transformOf(const CQuarelSceneNode& node) {
    CQuarelMatrix m = node.LocalMatrix();
    m.Transpose();
    double e[16];
    for (int i = 0; i < 16; ++i) e[i] = m.M(i);
    JtkTransform* t = JtkEntityFactory::createTransform();
    t->setTElements(e);
    return t;
}

// The node's "JtProperties", the category the import fills, as string
// properties: the import reads them back as the same texts.
void addProperties(const CQuarelSceneNode& node, JtkHierarchy* jt) {
    for (const auto& category : node.MetaData().Categories()) {
        if (!(category.name == CQuarelString("JtProperties"))) continue;
        for (const auto& e : category.entries)
            jt->addProperty(JtkString(e.name.Utf8()),
                            JtkEntityFactory::createStringProperty(JtkString(e.value.Utf8())));
    }
}

// The key of a geometry definition in the geometry table.
CQuarelString definitionKey(const CQuarel3DObject& object) {
    return CQuarelString(std::to_string(object.GeometyDefinitionID().Index()).c_str());
}

const char* const kOutOfMemory = "the export ran out of memory";

// What one JT node of the tree takes besides its name: the node, its
// transform attribute, its place in its parent's children and in the
// handler's look-ups.
constexpr uint64_t kNodeBytes = 512;
// What one strip of a shape takes besides its corners.
constexpr uint64_t kStripBytes = 64;

}  // namespace

// References the export holds, dropped (and the factory finalised) on every
// way out once the factory is up.
struct CQuarelJTHandler::ToolkitSession {
    JtkRefCounted* root = nullptr;
    JtkRefCounted* exporter = nullptr;
    ToolkitSession() { JtkEntityFactory::init(0, 0, nullptr); }
    ~ToolkitSession() {
        if (exporter) exporter->unref();
        if (root) root->unref();
        JtkEntityFactory::fini();
    }
};

uint64_t CQuarelJTHandler::defaultBudget() {
    // What the budget counts is the JT tree; writing it makes the file's
    // records from the tree and then the file's bytes from the records, each
    // about as large again, while the tree is still held.
    return QuarelMemoryRoom() / 4;
}

bool CQuarelJTHandler::Export(CQuarelDocument* document, CQuarelString file, CQuarelMatrix matrix) {
    m_lastError.clear();
    // Room for the out-of-memory reason, so that giving it takes no memory.
    m_lastError.reserve(std::strlen(kOutOfMemory));
    m_budget = m_requestedBudget ? m_requestedBudget : defaultBudget();
    m_spent = 0;
    m_stopped = false;
    bool written = false, outOfMemory = false;
    {
        ToolkitSession session;
        try {
            written = exportTree(session, document, file, matrix);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        // The tree and its look-ups go before the reason is given, so that
        // what follows has memory again.
        m_geometries.clear();
        m_nodes.clear();
        m_materials.clear();
        m_textures.clear();
        m_absorbed.clear();
        m_partShapes.clear();
        m_rootNode = nullptr;
        m_root = nullptr;
    }
    if (outOfMemory) m_lastError = kOutOfMemory;
    return written && !outOfMemory;
}

bool CQuarelJTHandler::exportTree(ToolkitSession& session, CQuarelDocument* document, const CQuarelString& file,
                                  const CQuarelMatrix& matrix) {
    const CQuarelString rootName = file.RemoveExt().RemovePath();
    const CQuarelString folder = file.Path('/');
    m_root = JtkEntityFactory::createAssembly(JtkString(rootName.Utf8()), 0, -1);
    if (!m_root) {
        m_lastError = "the toolkit made no root assembly";
        return false;
    }
    m_root->ref();
    session.root = m_root;

    // A document under one root assembly (what an import makes) is written
    // with that assembly as the JT root, so a round trip adds no level.
    std::vector<CQuarelSceneNode*> roots;
    for (auto* root : document ? document->RootNodes() : roots)
        if (!root->IsDeleted()) roots.push_back(root);
    if (roots.size() == 1 && roots[0]->IsAssembly() && !dynamic_cast<CQuarel3DObject*>(roots[0])) m_rootNode = roots[0];

    if (document) m_nodes.reserve(document->EntityCount());
    TraverseDocument(document, matrix, nullptr);
    if (m_stopped) return false;

    JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
    if (!exporter) {
        m_lastError = "the toolkit offers no CAD exporter";
        return false;
    }
    exporter->ref();
    session.exporter = exporter;
    exporter->setOutputFolder(JtkString(folder.Utf8()));
    if (m_exportMethod == 0)
        exporter->setFileLayout(JtkCADExporter::SINGLE_FILE);
    else if (m_exportMethod == 1)
        exporter->setFileLayout(JtkCADExporter::MULTI_FILE);
    exporter->setWriteOption(1);
    const int result = exporter->exportTree(m_root);
    if (result != 1) m_lastError = exporter->lastError().str();
    return result == 1;
}

bool CQuarelJTHandler::spend(const CQuarelSceneNode& node, uint64_t bytes) {
    if (m_stopped) return false;
    if (bytes <= m_budget - m_spent) {
        m_spent += bytes;
        return true;
    }
    m_stopped = true;
    m_lastError = "the export stopped at node \"" + jtName(node) + "\": it would take more than its budget of " +
                  std::to_string(m_budget) + " bytes";
    return false;
}

uint64_t CQuarelJTHandler::shapeBytes(const CQuarel3DObject& object) {
    // A strip keeps each corner's position, normal and coordinates as
    // floats, and a polygon becomes a strip of its own.
    const CQuarelGeometry* g = object.Geometry();
    if (!g) return 0;
    uint64_t corners = 0, strips = 0;
    if (g->PolygonsTable()) {
        for (const CQuarel3DPolygon& p : g->PolygonsTable()->Records()) corners += uint64_t(p.NumberOfCorners());
        strips = g->PolygonsTable()->Records().size();
    } else if (g->PolyLinesTable()) {
        corners = 2 * g->PolyLinesTable()->Records().size();
        strips = g->PolyLinesTable()->Records().size();
    }
    return corners * 8 * sizeof(float) + strips * kStripBytes;
}

bool CQuarelJTHandler::Apply(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent) {
    if (node->IsDeleted()) return false;
    if (m_absorbed.count(node)) return true;
    if (!spend(*node, kNodeBytes + node->Name().Utf8().size())) return false;
    if (auto* object = dynamic_cast<CQuarel3DObject*>(node))
        create3DObject(object, matrix, parent);
    else if (node->IsAssembly() || node->IsPart())
        createAssembly(node, matrix, parent);
    return true;
}

void CQuarelJTHandler::attach(JtkHierarchy* node, CQuarelSceneNode* parent) {
    JtkHierarchy* jtParent = m_nodes[parent];
    if (jtParent && jtParent->typeID() == JtkASSEMBLY)
        static_cast<JtkAssembly*>(jtParent)->addChild(node);
    else
        m_root->addChild(node);
}

bool CQuarelJTHandler::createAssembly(CQuarelSceneNode* node, CQuarelMatrix&, CQuarelSceneNode* parent) {
    if (node == m_rootNode) {
        m_nodes[node] = m_root;
        m_root->addAttrib(transformOf(*node));
        addProperties(*node, m_root);
        return true;
    }
    if (node->IsPart()) {
        bool collapsible = false;
        const std::vector<CQuarel3DObject*> objects = shapeObjects(*node, collapsible);
        if (collapsible) {
            createPartOfObjects(node, objects, parent);
            return true;
        }
    }
    JtkAssembly* assembly = JtkEntityFactory::createAssembly(JtkString(jtName(*node)), 0, -1);
    m_nodes[node] = assembly;
    assembly->setSetting(5);
    assembly->addAttrib(transformOf(*node));
    addProperties(*node, assembly);
    attach(assembly, parent);
    return true;
}

std::vector<CQuarel3DObject*> CQuarelJTHandler::shapeObjects(const CQuarelSceneNode& node, bool& collapsible) {
    // A part node whose children are 3D objects in its own place, without
    // children of their own, is what the import makes of a JT part: it is
    // written back as one part.
    std::vector<CQuarelSceneNode*> children;
    node.Children(children, false);
    std::vector<CQuarel3DObject*> objects;
    collapsible = true;
    for (auto* child : children) {
        if (child->IsDeleted()) continue;
        auto* object = dynamic_cast<CQuarel3DObject*>(child);
        std::vector<CQuarelSceneNode*> below;
        if (object) object->Children(below, false);
        CQuarelGeometry* g = object ? object->Geometry() : nullptr;
        if (!g || !(g->PolygonsTable() || g->PolyLinesTable()) || !below.empty() ||
            !(object->LocalMatrix() == CQuarelMatrix())) {
            collapsible = false;
            return {};
        }
        objects.push_back(object);
    }
    return objects;
}

void CQuarelJTHandler::createPartOfObjects(CQuarelSceneNode* node, const std::vector<CQuarel3DObject*>& objects,
                                           CQuarelSceneNode* parent) {
    std::string key;
    std::vector<CQuarelMaterial*> materials;
    for (auto* object : objects) {
        m_absorbed.insert(object);
        key += std::to_string(object->GeometyDefinitionID().Index()) + ",";
        materials.push_back(object->Material());
    }
    const bool oneMaterial =
        !materials.empty() &&
        std::all_of(materials.begin(), materials.end(), [&](CQuarelMaterial* m) { return m == materials.front(); });
    // A node showing the shapes of an earlier one is an instance of its part
    // when the instance's one material can say how its materials differ.
    // A part without shapes shows nothing worth sharing.
    auto shared = objects.empty() ? m_partShapes.end() : m_partShapes.find(key);
    if (shared != m_partShapes.end() &&
        (materials == shared->second.materials || (shared->second.onPart && oneMaterial))) {
        JtkInstance* instance = JtkEntityFactory::createInstance(shared->second.part, -1);
        instance->addAttrib(transformOf(*node));
        instance->setName(JtkString(jtName(*node)));
        addProperties(*node, instance);
        attach(instance, parent);
        if (materials != shared->second.materials) processMaterial(materials.front(), instance);
        return;
    }
    JtkPart* part = JtkEntityFactory::createPart(JtkString(jtName(*node)), 0, -1);
    part->setSetting(5);
    part->addAttrib(transformOf(*node));
    addProperties(*node, part);
    if (oneMaterial) processMaterial(materials.front(), part);
    m_nodes[node] = part;
    attach(part, parent);
    for (auto* object : objects) {
        JtkShape* set = shapeOf(object);
        if (!set) return;
        if (!oneMaterial) processMaterial(object->Material(), set);
        part->addPolyShape(set, 0);
    }
    if (!objects.empty() && shared == m_partShapes.end())
        m_partShapes.emplace(key, PartShapes{part, materials, oneMaterial});
}

JtkShape* CQuarelJTHandler::shapeOf(CQuarel3DObject* object) {
    if (!spend(*object, shapeBytes(*object))) return nullptr;
    JtkShape* set;
    if (object->Geometry()->PolygonsTable()) {
        set = JtkEntityFactory::createTriStripSet(1, 0, object->TextureCoordinatesTable() ? 1 : 0);
        processGeometry(object, set);
    } else {
        set = JtkEntityFactory::createLineStripSet();
        processPolyLine(object, set);
    }
    return set;
}

bool CQuarelJTHandler::create3DObject(CQuarel3DObject* object, CQuarelMatrix&, CQuarelSceneNode* parent) {
    const CQuarelString key = definitionKey(*object);
    auto shared = m_geometries.find(key);
    if (shared != m_geometries.end()) {
        JtkInstance* instance = JtkEntityFactory::createInstance(shared->second, -1);
        instance->addAttrib(transformOf(*object));
        instance->setName(JtkString(jtName(*object)));
        addProperties(*object, instance);
        attach(instance, parent);
        processMaterial(object->Material(), instance);
        return true;
    }
    CQuarelGeometry* geometry = object->Geometry();
    const bool polygons = geometry && geometry->PolygonsTable();
    const bool lines = geometry && !polygons && geometry->PolyLinesTable();
    if (!polygons && !lines) return true;

    JtkPart* part = JtkEntityFactory::createPart(JtkString(jtName(*object)), 0, -1);
    part->setSetting(5);
    part->addAttrib(transformOf(*object));
    addProperties(*object, part);
    processMaterial(object->Material(), part);
    m_nodes[object] = part;
    attach(part, parent);
    JtkShape* set = shapeOf(object);
    if (!set) return false;
    part->addPolyShape(set, 0);
    m_geometries[key] = part;
    return true;
}

namespace {

bool isTriangle(const CQuarel3DPolygon& p, int a, int b, int c) {
    return p.NumberOfCorners() == 3 && p.At(0) == a && p.At(1) == b && p.At(2) == c;
}

// How many polygons from `first` are the triangles that the import makes of
// one strip of consecutive vertices starting at s: (s+k, s+k+1, s+k+2) for
// even k, then (s+k+2, s+k+1, s+k) for odd k. Writing them as that strip
// again keeps the mesh's vertices shared. Sets the strip's vertex count.
size_t importedStrip(const std::vector<CQuarel3DPolygon>& polygons, size_t first, int& vertices) {
    const CQuarel3DPolygon& p = polygons[first];
    const int s = p.At(0);
    if (!isTriangle(p, s, s + 1, s + 2)) return 0;
    size_t even = 1, odd = 0;
    while (first + even < polygons.size()) {
        const int k = 2 * static_cast<int>(even);
        if (!isTriangle(polygons[first + even], s + k, s + k + 1, s + k + 2)) break;
        ++even;
    }
    while (odd < even && first + even + odd < polygons.size()) {
        const int k = 2 * static_cast<int>(odd) + 1;
        if (!isTriangle(polygons[first + even + odd], s + k + 2, s + k + 1, s + k)) break;
        ++odd;
    }
    // A strip has as many odd triangles as even ones, or one fewer.
    if (odd + 1 < even) even = 1, odd = 0;
    vertices = static_cast<int>(even + odd) + 2;
    return even + odd;
}

}  // namespace

void CQuarelJTHandler::processGeometry(CQuarel3DObject* object, JtkShape* set) {
    CQuarelGeometry* geometry = object->Geometry();
    const CQuarelVerticiesTable* vertices = geometry->VerticiesTable();
    const CQuarelVerticiesNormalsTable* normals = geometry->VerticiesNormalsTable();
    const CQuarelTextureCoordinatesTable* uvs = object->TextureCoordinatesTable();
    const std::vector<CQuarel3DPolygon>& polygons = geometry->PolygonsTable()->Records();
    const int vertexCount = vertices ? vertices->Count() : 0;
    std::vector<int> corners;
    std::vector<float> xyz, n, uv;
    for (size_t at = 0; at < polygons.size();) {
        corners.clear();
        int run = 0;
        if (const size_t taken = importedStrip(polygons, at, run)) {
            for (int k = 0; k < run; ++k) corners.push_back(polygons[at].At(0) + k);
            at += taken;
        } else {
            // A polygon of n corners is one strip of n vertices in the order
            // 0, 1, n-1, 2, n-2, ...: a convex polygon keeps every face.
            const CQuarel3DPolygon& polygon = polygons[at++];
            const int count = polygon.NumberOfCorners();
            for (int low = 0, high = count - 1, k = 0; k < count; ++k)
                corners.push_back(polygon.At(k < 2 || k % 2 == 1 ? low++ : high--));
        }
        const int count = static_cast<int>(corners.size());
        xyz.clear(), n.clear(), uv.clear();
        bool inside = true, withNormals = normals != nullptr, withUvs = uvs != nullptr;
        for (int i : corners) {
            // A corner outside the vertex table drops the polygon; one
            // outside the normal or uv table drops those from the strip.
            if (i < 0 || i >= vertexCount) inside = false;
            if (withNormals && (i < 0 || i >= normals->Count())) withNormals = false;
            if (withUvs && (i < 0 || i >= uvs->Count())) withUvs = false;
        }
        if (!inside) continue;
        for (int i : corners) {
            const CQuarel3DVertex& v = vertices->At(i);
            xyz.insert(xyz.end(), {float(v.X()), float(v.Y()), float(v.Z())});
            if (withNormals) {
                const CQuarel3DVertex& nv = normals->At(i);
                n.insert(n.end(), {float(nv.X()), float(nv.Y()), float(nv.Z())});
            }
            if (withUvs) uv.insert(uv.end(), {float(uvs->At(i).U()), float(uvs->At(i).V())});
        }
        set->addPrimitive(xyz.data(), count, withNormals ? n.data() : nullptr, withNormals ? count : 0, nullptr, 0,
                          withUvs ? uv.data() : nullptr, withUvs ? count : 0);
    }
}

void CQuarelJTHandler::processPolyLine(CQuarel3DObject* object, JtkShape* set) {
    CQuarelGeometry* geometry = object->Geometry();
    const CQuarelVerticiesTable* vertices = geometry->VerticiesTable();
    const int vertexCount = vertices ? vertices->Count() : 0;
    // Segments joined end to start share a strip; one that does not touch
    // the one before starts a new strip, so no line is drawn between them.
    std::vector<float> xyz;
    int last = -1;
    bool any = false;
    auto put = [&](int i) {
        const CQuarel3DVertex& v = vertices->At(i);
        xyz.insert(xyz.end(), {float(v.X()), float(v.Y()), float(v.Z())});
    };
    auto flush = [&] {
        if (!xyz.empty()) set->addPrimitive(xyz.data(), int(xyz.size() / 3));
        xyz.clear();
    };
    for (const CQuarelSegment& s : geometry->PolyLinesTable()->Records()) {
        if (s.a < 0 || s.a >= vertexCount || s.b < 0 || s.b >= vertexCount) continue;  // outside: skipped
        if (s.a != last) {
            flush();
            put(s.a);
        }
        put(s.b);
        last = s.b;
        any = true;
    }
    if (any)
        flush();
    else
        set->addPrimitive(nullptr, 0);  // an empty table: one strip of no vertices
}

void CQuarelJTHandler::processMaterial(CQuarelMaterial* material, JtkAttribHolder* node) {
    if (!material || !node) return;
    auto texture = m_textures.find(material);
    if (texture != m_textures.end()) {
        node->addAttrib(texture->second);
        return;
    }
    auto colour = m_materials.find(material);
    if (colour != m_materials.end()) {
        node->addAttrib(colour->second);
        return;
    }
    auto* basic = dynamic_cast<CQuarelCommonBasicMaterial*>(material->BasicMaterial());
    if (!basic) return;
    const CQuarelTexture* file = basic->Texture(0, false);
    if (file && file->FullFilename(false).FileExist()) {
        QImage image(CQuarelConvert::CQuarelStringToQString(file->FullFilename(false)));
        // A file that does not decode falls through to the colours.
        if (!image.isNull()) {
            QImage pixels = image.convertToFormat(QImage::Format_ARGB32).rgbSwapped().mirrored(false, true);
            JtkTexImage* tex = JtkEntityFactory::createTexImage(2);
            JtkTexImageDescription* d = JtkEntityFactory::createTexImageDescription();
            d->ref();
            d->setSize(2, pixels.height(), pixels.width(), 1);
            d->setPixelType(JtkPIXEL_UNSIGNED_BYTE, JtkPIXEL_RGBA);
            d->setImageCount(1);
            // Rows of 4-byte pixels are already tightly packed. The
            // description copies them, so they outlive this image.
            d->setPixels(0, pixels.constBits(), size_t(pixels.width()) * pixels.height() * 4);
            tex->setDescription(d);
            d->unref();
            tex->setTextureSetting(0);
            m_textures[material] = tex;
            node->addAttrib(tex);
            return;
        }
    }
    // A common kind without the general view exports its diffuse colour alone.
    const CQuarelBasicGeneralMaterial plain;
    const CQuarelBasicGeneralMaterial* general = material->BasicMaterialAsGeneralMaterial();
    if (!general) general = &plain;
    auto rgba = [](const CQuarelColor& c, double alpha) {
        return std::vector<float>{float(c.R()), float(c.G()), float(c.B()), float(alpha)};
    };
    const CQuarelColor diffuse = basic->Color();
    JtkMaterial* jt = JtkEntityFactory::createMaterial();
    jt->setAmbientColor(rgba(general->Ambient(), general->Ambient().A()).data());
    jt->setEmissionColor(rgba(general->Emission(), general->Emission().A()).data());
    jt->setDiffuseColor(rgba(diffuse, basic->Alpha(false)).data());
    jt->setSpecularColor(rgba(general->Specular(), general->Specular().A()).data());
    m_materials[material] = jt;
    node->addAttrib(jt);
}

}  // namespace Quarel
