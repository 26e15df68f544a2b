#include "CQuarelJTHandler.h"

#include "CQuarelConvert.h"
#include "CQuarelGeometry.h"

#include <QImage>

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

// The key of a geometry definition in the geometry table.
CQuarelString definitionKey(const CQuarel3DObject& object) {
    return CQuarelString(std::to_string(object.GeometyDefinitionID().Index()).c_str());
}

// References the export holds, dropped (and the factory finalised) on every
// way out once the factory is up.
struct ToolkitSession {
    JtkRefCounted* root = nullptr;
    JtkRefCounted* exporter = nullptr;
    ToolkitSession() { JtkEntityFactory::init(0, 0, nullptr); }
    ~ToolkitSession() {
        if (exporter) exporter->unref();
        if (root) root->unref();
        JtkEntityFactory::fini();
    }
};

}  // namespace

bool CQuarelJTHandler::Export(CQuarelDocument* document, CQuarelString file, CQuarelMatrix matrix) {
    ToolkitSession session;
    const CQuarelString rootName = file.RemoveExt().RemovePath();
    const CQuarelString folder = file.Path('/');
    m_root = JtkEntityFactory::createAssembly(JtkString(rootName.Utf8()), 0, -1);
    if (!m_root) return false;
    m_root->ref();
    session.root = m_root;

    TraverseDocument(document, matrix, nullptr);

    JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
    int result = 0;
    if (exporter) {
        exporter->ref();
        session.exporter = exporter;
        exporter->setOutputFolder(JtkString(folder.Utf8()));
        if (m_exportMethod == 0) exporter->setFileLayout(JtkCADExporter::SINGLE_FILE);
        else if (m_exportMethod == 1) exporter->setFileLayout(JtkCADExporter::MULTI_FILE);
        exporter->setWriteOption(1);
        result = exporter->exportTree(m_root);
    }
    m_geometries.clear();
    m_nodes.clear();
    m_materials.clear();
    m_textures.clear();
    m_root = nullptr;
    return result == 1;
}

bool CQuarelJTHandler::Apply(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent) {
    if (node->IsDeleted()) return false;
    if (auto* object = dynamic_cast<CQuarel3DObject*>(node)) create3DObject(object, matrix, parent);
    else if (node->IsAssembly() || node->IsPart()) createAssembly(node, matrix, parent);
    return true;
}

void CQuarelJTHandler::attach(JtkHierarchy* node, CQuarelSceneNode* parent) {
    JtkHierarchy* jtParent = m_nodes[parent];
    if (jtParent && jtParent->typeID() == JtkASSEMBLY) static_cast<JtkAssembly*>(jtParent)->addChild(node);
    else m_root->addChild(node);
}

bool CQuarelJTHandler::createAssembly(CQuarelSceneNode* node, CQuarelMatrix&, CQuarelSceneNode* parent) {
    JtkAssembly* assembly = JtkEntityFactory::createAssembly(JtkString(jtName(*node)), 0, -1);
    m_nodes[node] = assembly;
    assembly->setSetting(5);
    assembly->addAttrib(transformOf(*node));
    attach(assembly, parent);
    return true;
}

bool CQuarelJTHandler::create3DObject(CQuarel3DObject* object, CQuarelMatrix&, CQuarelSceneNode* parent) {
    const CQuarelString key = definitionKey(*object);
    auto shared = m_geometries.find(key);
    if (shared != m_geometries.end()) {
        JtkInstance* instance = JtkEntityFactory::createInstance(shared->second, -1);
        instance->addAttrib(transformOf(*object));
        instance->setName(JtkString(jtName(*object)));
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
    processMaterial(object->Material(), part);
    m_nodes[object] = part;
    attach(part, parent);
    if (polygons) {
        JtkShape* set = JtkEntityFactory::createTriStripSet(1, 0, object->TextureCoordinatesTable() ? 1 : 0);
        processGeometry(object, set);
        part->addPolyShape(set, 0);
    } else {
        JtkShape* set = JtkEntityFactory::createLineStripSet();
        processPolyLine(object, set);
        part->addPolyShape(set, 0);
    }
    m_geometries[key] = part;
    return true;
}

void CQuarelJTHandler::processGeometry(CQuarel3DObject* object, JtkShape* set) {
    CQuarelGeometry* geometry = object->Geometry();
    const CQuarelVerticiesTable* vertices = geometry->VerticiesTable();
    const CQuarelVerticiesNormalsTable* normals = geometry->VerticiesNormalsTable();
    const CQuarelTextureCoordinatesTable* uvs = object->TextureCoordinatesTable();
    const CQuarelPolygonsTable* polygons = geometry->PolygonsTable();
    const int vertexCount = vertices ? vertices->Count() : 0;
    std::vector<float> xyz, n, uv;
    for (const CQuarel3DPolygon& polygon : polygons->Records()) {
        const int corners = polygon.NumberOfCorners();
        xyz.clear(), n.clear(), uv.clear();
        bool inside = true, withNormals = normals != nullptr, withUvs = uvs != nullptr;
        for (int k = 0; k < corners; ++k) {
            const int i = polygon.At(k);
            // A corner outside the vertex table drops the polygon; one
            // outside the normal or uv table drops those from the strip.
            if (i < 0 || i >= vertexCount) inside = false;
            if (withNormals && (i < 0 || i >= normals->Count())) withNormals = false;
            if (withUvs && (i < 0 || i >= uvs->Count())) withUvs = false;
        }
        if (!inside) continue;
        for (int k = 0; k < corners; ++k) {
            const int i = polygon.At(k);
            const CQuarel3DVertex& v = vertices->At(i);
            xyz.insert(xyz.end(), {float(v.X()), float(v.Y()), float(v.Z())});
            if (withNormals) {
                const CQuarel3DVertex& nv = normals->At(i);
                n.insert(n.end(), {float(nv.X()), float(nv.Y()), float(nv.Z())});
            }
            if (withUvs) uv.insert(uv.end(), {float(uvs->At(i).U()), float(uvs->At(i).V())});
        }
        set->addPrimitive(xyz.data(), corners, withNormals ? n.data() : nullptr, withNormals ? corners : 0, nullptr, 0,
                          withUvs ? uv.data() : nullptr, withUvs ? corners : 0);
    }
}

void CQuarelJTHandler::processPolyLine(CQuarel3DObject* object, JtkShape* set) {
    CQuarelGeometry* geometry = object->Geometry();
    const CQuarelVerticiesTable* vertices = geometry->VerticiesTable();
    const int vertexCount = vertices ? vertices->Count() : 0;
    std::vector<float> xyz;
    for (const CQuarelSegment& s : geometry->PolyLinesTable()->Records()) {
        if (s.a < 0 || s.a >= vertexCount || s.b < 0 || s.b >= vertexCount) continue;  // outside: skipped
        for (int i : {s.a, s.b}) {
            const CQuarel3DVertex& v = vertices->At(i);
            xyz.insert(xyz.end(), {float(v.X()), float(v.Y()), float(v.Z())});
        }
    }
    set->addPrimitive(xyz.data(), int(xyz.size() / 3));
}

void CQuarelJTHandler::processMaterial(CQuarelMaterial* material, JtkHierarchy* node) {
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
