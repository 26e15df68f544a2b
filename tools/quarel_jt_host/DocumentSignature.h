#pragma once
#include "CQuarelDocument.h"

#include <string>

// The whole document as text, for comparing documents exactly: the tree in
// walk order with each node's kind, node type, name, local matrix and
// metadata, and each 3D object's material (colours and name, or a
// texture's pixels) and geometry (vertices, normals, texture coordinates,
// polygons and segments by index). Texture materials are compared by their
// pixels, not by their numbered names and files: each import numbers its
// textures anew.
std::string documentSignature(Quarel::CQuarelDocument& document);
