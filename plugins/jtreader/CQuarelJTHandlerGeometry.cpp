// Triangle and line strip sets of a part as 3D objects.
#include "CQuarel3DObject.h"
#include "CQuarelGeometry.h"
#include "CQuarelJTHandler.h"
#include "QuarelImportBytes.h"

#include <string>

namespace Quarel {

namespace {

// Null client data and client data of another type both give null here, since the cast checks the
// real type. Callers take null as "no parent" and still make the object.
CQuarelSceneNode* nodeOf(JtkClientData* clientData) {
    auto* container = dynamic_cast<CQuarelJTHandler::nodeContainer*>(clientData);
    return container ? container->getNode() : nullptr;
}

// One primitive's arrays as the toolkit lends them; nothing here frees them. The counts are in
// vertices, not floats: a count of 4 means 12 floats of positions or normals and 8 floats of
// texture coordinates.
struct StripArrays {
    const float *vertices = nullptr, *normals = nullptr, *colors = nullptr, *texCoords = nullptr;
    int vertexCount = 0, normalCount = 0, colorCount = 0, texCoordCount = 0;

    // False means the primitive has nothing to give. The counting pass and the building pass both
    // skip it then, which keeps the counted totals equal to what is added.
    bool read(const JtkShape& shape, int index) {
        return shape.getInternal(index, vertices, vertexCount, normals, normalCount, colors, colorCount, texCoords,
                                 texCoordCount);
    }
};

}  // namespace

namespace {

// The name of the part a shape belongs to, for the budget's reason.
std::string partName(JtkClientData* clientData) {
    CQuarelSceneNode* node = nodeOf(clientData);
    return node ? "a shape of part \"" + node->Name().Utf8() + "\"" : std::string("a shape");
}

}  // namespace

// Turns one strip set into one object with tables shared by all its strips. It walks the strips
// twice, first to count and then to fill, and both passes must apply the same conditions or the
// reserved sizes and the budget would no longer match what is made.
void CQuarelJTHandler::handleStripe(JtkShape* shape, JtkClientData* clientData) {
    int normalBinding, colorBinding, textureBinding;
    shape->getBindings(normalBinding, colorBinding, textureBinding);
    // What the strips will add, counted before anything is made; the tables
    // are then made that size at once.
    uint64_t vertexCount = 0, normalCount = 0, uvCount = 0, triangles = 0;
    for (int p = 0; p < shape->numPrimitives(); ++p) {
        StripArrays a;
        if (!a.read(*shape, p)) continue;
        vertexCount += a.vertexCount;
        // More normals than vertices is accepted and the surplus ignored, so the vertex count is
        // added and not the normal count.
        if (normalBinding == 1 && a.normalCount != 0 && a.normalCount >= a.vertexCount) normalCount += a.vertexCount;
        if (a.texCoordCount == a.vertexCount && textureBinding == 1) uvCount += a.vertexCount;
        // A strip of v vertices gives v - 2 triangles: strips of 10, 5 and 2 give 8 + 3 + 0 = 11.
        // Without the test a strip of one vertex would take one off the total.
        if (a.vertexCount > 2) triangles += a.vertexCount - 2;
    }
    const uint64_t bytes = sizeof(CQuarel3DObject) + sizeof(CQuarelGeometry) + sizeof(CQuarelVerticiesNormalsTable) +
                           sizeof(CQuarelVerticiesTable) + sizeof(CQuarelPolygonsTable) +
                           sizeof(CQuarelTextureCoordinatesTable) + 6 * kEntitySlotBytes +
                           (vertexCount + normalCount) * sizeof(CQuarel3DVertex) +
                           uvCount * sizeof(CQuarelTextureCoordinate) + triangles * kTriangleBytes;
    // Asked before the material is looked at, so a refused shape leaves neither a material nor a
    // texture file behind.
    if (!spend(6, triangles, bytes, partName(clientData))) return;

    bool ownMaterial = false;
    // A texture wins over a colour when the shape has both. Either call works through
    // m_currentMaterial, which the object takes below; processPart puts the former material back
    // afterwards.
    if (JtkTexImage* texture = shape->getTexImage()) {
        processTexMaterial(texture);
        ownMaterial = true;
    } else if (JtkMaterial* material = shape->getMaterial()) {
        processColorMaterial(material);
        ownMaterial = true;
    }

    CQuarel3DObject* object = CQuarel3DObject::Create(m_document);
    CQuarelGeometry* geometry = CQuarelGeometry::Create(m_document);
    CQuarelVerticiesNormalsTable* normals = CQuarelVerticiesNormalsTable::Create(m_document, true);
    CQuarelVerticiesTable* vertices = CQuarelVerticiesTable::Create(m_document, true);
    CQuarelPolygonsTable* polygons = CQuarelPolygonsTable::Create(m_document);
    CQuarelTextureCoordinatesTable* texCoords = CQuarelTextureCoordinatesTable::Create(m_document, true);
    // With no material set so far this is null, and the object stays without one.
    object->SetMaterial(m_currentMaterial);
    object->SetGeometry(geometry);
    geometry->SetVerticiesNormalsTable(normals);
    geometry->SetVerticiesTable(vertices);
    geometry->SetPolygonsTable(polygons);
    // Remembered by vertex table and not by object, because an instance's copies are new objects
    // that share this geometry. processInstanceMaterial finds the same ID there and leaves the
    // shape its own material.
    if (ownMaterial) m_ownMaterialTables.insert(vertices->ID());
    vertices->Reserve(static_cast<int>(vertexCount));
    normals->Reserve(static_cast<int>(normalCount));
    texCoords->Reserve(static_cast<int>(uvCount));
    polygons->Reserve(static_cast<int>(triangles));

    if (CQuarelSceneNode* parent = nodeOf(clientData)) object->SetParent(parent);

    for (int p = 0; p < shape->numPrimitives(); ++p) {
        StripArrays a;
        if (!a.read(*shape, p)) continue;
        // The strips share one table, so each strip's indexes start where the previous strip's
        // vertices end: after a strip of 10 vertices, s is 10.
        const int s = vertices->Count();
        const int v = a.vertexCount;
        for (int i = 0; i < v; ++i) vertices->Add(a.vertices[3 * i], a.vertices[3 * i + 1], a.vertices[3 * i + 2]);
        // A strip with fewer normals than vertices gets none: reading one
        // per vertex would run past its array.
        if (normalBinding == 1 && a.normalCount != 0 && a.normalCount >= v) {
            for (int i = 0; i < v; ++i) normals->Add(a.normals[3 * i], a.normals[3 * i + 1], a.normals[3 * i + 2]);
        } else {
            // One such strip marks the whole table, while the other strips still add theirs; the
            // table then holds fewer normals than there are vertices.
            normals->SetIncomplete(true);
        }
        if (a.texCoordCount == v && textureBinding == 1) {
            for (int i = 0; i < v; ++i) texCoords->Add(a.texCoords[2 * i], a.texCoords[2 * i + 1]);
        } else {
            texCoords->SetIncomplete(true);
        }
        // Even triangles first, in strip order. With s = 10 and v = 5 this adds (10,11,12) and
        // (12,13,14).
        for (int k = 0; k < v - 2; k += 2) polygons->AddTriangle(s + k, s + k + 1, s + k + 2, 1, 0, 0);
        // Every second triangle of a strip runs the other way round, so its corners are added in
        // reverse to make all of them face the same side. With s = 10 and v = 5 this adds
        // (13,12,11).
        for (int k = 1; k < v - 2; k += 2) polygons->AddTriangle(s + k + 2, s + k + 1, s + k, 1, 0, 0);
    }
    // The coordinates are attached only if every strip brought its own. With 3 coordinates for 6
    // vertices they would belong to the wrong vertices, so the object gets none.
    if (texCoords->Count() == vertices->Count()) object->SetTextureCoordinatesTable(texCoords);
}

// Counts and then fills like handleStripe, but reads no material of the shape itself: lines take
// whatever material is current. Without the flag it returns before anything is counted or made.
void CQuarelJTHandler::handleLine(JtkShape* shape, JtkClientData* clientData) {
    if (!m_importPolyLines) return;
    uint64_t vertexCount = 0, segments = 0;
    for (int p = 0; p < shape->numPrimitives(); ++p) {
        StripArrays a;
        if (!a.read(*shape, p)) continue;
        vertexCount += a.vertexCount;
        if (a.vertexCount > 1) segments += a.vertexCount - 1;
    }
    const uint64_t bytes = sizeof(CQuarel3DObject) + sizeof(CQuarelGeometry) + sizeof(CQuarelVerticiesTable) +
                           sizeof(CQuarelPolyLinesTable) + 4 * kEntitySlotBytes +
                           vertexCount * sizeof(CQuarel3DVertex) + segments * kSegmentBytes;
    // Four entities: the object, its geometry and the two tables. Lines use up nothing of the
    // triangle budget.
    if (!spend(4, 0, bytes, partName(clientData))) return;
    CQuarel3DObject* object = CQuarel3DObject::Create(m_document);
    CQuarelGeometry* geometry = CQuarelGeometry::Create(m_document);
    CQuarelVerticiesTable* vertices = CQuarelVerticiesTable::Create(m_document, true);
    CQuarelPolyLinesTable* lines = CQuarelPolyLinesTable::Create(m_document);
    object->SetGeometry(geometry);
    geometry->SetVerticiesTable(vertices);
    geometry->SetPolyLinesTable(lines);
    object->SetMaterial(m_currentMaterial);
    if (CQuarelSceneNode* parent = nodeOf(clientData)) object->SetParent(parent);
    vertices->Reserve(static_cast<int>(vertexCount));
    lines->Reserve(static_cast<int>(segments));

    for (int p = 0; p < shape->numPrimitives(); ++p) {
        StripArrays a;
        if (!a.read(*shape, p)) continue;
        const int s = vertices->Count();
        for (int i = 0; i < a.vertexCount; ++i)
            vertices->Add(a.vertices[3 * i], a.vertices[3 * i + 1], a.vertices[3 * i + 2]);
        // A strip stays open, its last vertex is not joined to its first: 4 vertices give (0,1),
        // (1,2) and (2,3), counted from s. A strip of one vertex gives no segment.
        for (int k = 0; k + 1 < a.vertexCount; ++k) lines->AddSegment(s + k, s + k + 1);
    }
}

}  // namespace Quarel
