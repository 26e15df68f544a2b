/*
 * Each Create hands the work to the document's Make, so a geometry or table is tied to a document
 * from the start. Callers fill the tables afterwards through their Add methods.
 */
#include "CQuarelGeometry.h"

#include "CQuarelDocument.h"

namespace Quarel {

CQuarelGeometry* CQuarelGeometry::Create(CQuarelDocument* d) { return d->Make<CQuarelGeometry>(); }
// The flag is unnamed and unused: true and false give the same result.
CQuarelVerticiesTable* CQuarelVerticiesTable::Create(CQuarelDocument* d, bool) {
    return d->Make<CQuarelVerticiesTable>();
}
CQuarelVerticiesNormalsTable* CQuarelVerticiesNormalsTable::Create(CQuarelDocument* d, bool) {
    return d->Make<CQuarelVerticiesNormalsTable>();
}
CQuarelTextureCoordinatesTable* CQuarelTextureCoordinatesTable::Create(CQuarelDocument* d, bool) {
    return d->Make<CQuarelTextureCoordinatesTable>();
}
CQuarelPolygonsTable* CQuarelPolygonsTable::Create(CQuarelDocument* d) { return d->Make<CQuarelPolygonsTable>(); }
CQuarelPolyLinesTable* CQuarelPolyLinesTable::Create(CQuarelDocument* d) { return d->Make<CQuarelPolyLinesTable>(); }

}  // namespace Quarel
