/*
 * Keeps the geometry of a shape in separate tables of small records, which are appended one at a
 * time and read back by index. Each table is an entity made by its static Create for a document,
 * and the template base supplies storage, access and the incomplete flag. Polygons hold indexes
 * instead of coordinates, so records must stay in the order they were added: a vertex's index is
 * its position in the table. The Add methods do not compare indexes with the vertex count.
 */
#pragma once
#include "CQuarelEntity.h"

#include <cstddef>
#include <vector>

namespace Quarel {

struct CQuarel3DVertex {
    double x = 0, y = 0, z = 0;
    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
};

struct CQuarelTextureCoordinate {
    double u = 0, v = 0;
    double U() const { return u; }
    double V() const { return v; }
};

// A polygon: corner indexes into the vertex table (the same index reaches
// the normal and texture-coordinate tables), with the host's edge flags.
class CQuarel3DPolygon {
public:
    CQuarel3DPolygon() = default;
    CQuarel3DPolygon(std::vector<int> corners, std::vector<int> flags)
        : m_corners(std::move(corners)), m_flags(std::move(flags)) {}
    int NumberOfCorners() const { return static_cast<int>(m_corners.size()); }
    // Returns the index stored at that corner, not a coordinate. The corner must lie in 0 to
    // NumberOfCorners() - 1, as nothing here checks it.
    int At(int corner) const { return m_corners[corner]; }
    const std::vector<int>& Flags() const { return m_flags; }

private:
    std::vector<int> m_corners;
    std::vector<int> m_flags;
};

// Base of the geometry tables. The incomplete flag says the table does not
// cover every vertex of its geometry (a strip came without such values).
template <class Record>
class CQuarelTable : public CQuarelEntity {
public:
    int Count() const { return static_cast<int>(m_records.size()); }
    // The index must be at least 0 and below Count(); it goes to the vector unchecked.
    const Record& At(int index) const { return m_records[index]; }
    const std::vector<Record>& Records() const { return m_records; }
    // The flag can only be raised: after one call with true, a later false leaves it true. A
    // filler can therefore call this once per strip without losing an earlier gap.
    void SetIncomplete(bool incomplete) { m_incomplete = m_incomplete || incomplete; }
    // Room for `count` records in all, so that adding them allocates once.
    void Reserve(int count) { m_records.reserve(count < 0 ? 0 : static_cast<size_t>(count)); }
    bool IsIncomplete() const { return m_incomplete; }

protected:
    std::vector<Record> m_records;
    bool m_incomplete = false;
};

class QUAREL_CORE_API CQuarelVerticiesTable : public CQuarelTable<CQuarel3DVertex> {
public:
    static CQuarelVerticiesTable* Create(CQuarelDocument* document, bool withDefaults);
    void Add(double x, double y, double z) { m_records.push_back({x, y, z}); }
};

class QUAREL_CORE_API CQuarelVerticiesNormalsTable : public CQuarelTable<CQuarel3DVertex> {
public:
    static CQuarelVerticiesNormalsTable* Create(CQuarelDocument* document, bool withDefaults);
    void Add(double x, double y, double z) { m_records.push_back({x, y, z}); }
};

class QUAREL_CORE_API CQuarelTextureCoordinatesTable : public CQuarelTable<CQuarelTextureCoordinate> {
public:
    static CQuarelTextureCoordinatesTable* Create(CQuarelDocument* document, bool withDefaults);
    void Add(double u, double v) { m_records.push_back({u, v}); }
};

class QUAREL_CORE_API CQuarelPolygonsTable : public CQuarelTable<CQuarel3DPolygon> {
public:
    static CQuarelPolygonsTable* Create(CQuarelDocument* document);
    // Flags follow the edges in corner order, with flagCA for the edge that closes the triangle
    // from c back to a.
    void AddTriangle(int a, int b, int c, int flagAB, int flagBC, int flagCA) {
        m_records.emplace_back(std::vector<int>{a, b, c}, std::vector<int>{flagAB, flagBC, flagCA});
    }
    void AddPolygon(std::vector<int> corners) {
        // Gives every corner's edge the flag 1, so five corners get five ones. The size has to be
        // read before the next statement moves the corners away.
        std::vector<int> flags(corners.size(), 1);
        m_records.emplace_back(std::move(corners), std::move(flags));
    }
};

struct CQuarelSegment {
    int a = 0, b = 0;
};

class QUAREL_CORE_API CQuarelPolyLinesTable : public CQuarelTable<CQuarelSegment> {
public:
    static CQuarelPolyLinesTable* Create(CQuarelDocument* document);
    void AddSegment(int a, int b) { m_records.push_back({a, b}); }
};

}  // namespace Quarel
