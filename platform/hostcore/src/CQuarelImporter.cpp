/*
 * Defines the destructors of the importer and exporter classes out of line.
 */
#include "CQuarelImporter.h"

namespace Quarel {

CQuarelImporter::~CQuarelImporter() = default;
CQuarelExporter::~CQuarelExporter() = default;

}  // namespace Quarel
