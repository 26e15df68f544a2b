/*
 * Holds the tables of a shape as plain pointers that stay null until set, so readers must test
 * each one; objects refer to a geometry by pointer, so a table replaced here changes for all that
 * share it.
 */
#pragma once
#include "CQuarelTables.h"

namespace Quarel {

// The shape a 3D object shows: its vertex, normal, polygon and poly-line tables.
class QUAREL_CORE_API CQuarelGeometry : public CQuarelEntity {
public:
    static CQuarelGeometry* Create(CQuarelDocument* document);

    void SetVerticiesTable(CQuarelVerticiesTable* t) { m_vertices = t; }
    CQuarelVerticiesTable* VerticiesTable() const { return m_vertices; }
    void SetVerticiesNormalsTable(CQuarelVerticiesNormalsTable* t) { m_normals = t; }
    CQuarelVerticiesNormalsTable* VerticiesNormalsTable() const { return m_normals; }
    void SetPolygonsTable(CQuarelPolygonsTable* t) { m_polygons = t; }
    CQuarelPolygonsTable* PolygonsTable() const { return m_polygons; }
    void SetPolyLinesTable(CQuarelPolyLinesTable* t) { m_polyLines = t; }
    CQuarelPolyLinesTable* PolyLinesTable() const { return m_polyLines; }

private:
    // Setting another table only overwrites the pointer; the former table is neither freed nor
    // marked deleted.
    CQuarelVerticiesTable* m_vertices = nullptr;
    CQuarelVerticiesNormalsTable* m_normals = nullptr;
    CQuarelPolygonsTable* m_polygons = nullptr;
    CQuarelPolyLinesTable* m_polyLines = nullptr;
};

}  // namespace Quarel
