#pragma once
#include "CQuarelDocument.h"

#include <string>

// What must survive an export and re-import exactly, per 3D object in walk
// order: world-space triangle corners (positions, normals, uvs, in order),
// material colours or texture pixels, and line segments. Grouping nodes may
// differ; shared geometry shows as objects with equal shapes.
std::string documentSignature(Quarel::CQuarelDocument& document);
