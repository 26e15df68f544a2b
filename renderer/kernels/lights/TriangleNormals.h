#pragma once
// The per-triangle normals of the mesh and portal lights: (Q1 - Q0) x
// (Q2 - Q0), twice the triangle's area long, turned to the side of the
// first vertex's normal where the shape has vertex normals.

#include "core/shapes/Shape.h"

ZELVIN_KERNEL_BEGIN

// Writes numTriangles normals (none for a count of 0 or less); the sum of
// their lengths, twice the total area.
float orientedTriangleNormals(const Shape* shape, int32_t numTriangles, vec3f* normals);

ZELVIN_KERNEL_END
