#pragma once
// DifferentialGeometry: the 4-lane hit-point record, stored field by field
// (each per-lane field holds its 4 lane values side by side). The scene's
// post-intersection sets material and light, the hit shape's postIntersect
// the geometric fields, the portal light portalPdf. Nothing initialises
// the record: a field no step writes keeps its value, and lanes outside
// the active set are never written.

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Material;
struct AreaLight;

struct DifferentialGeometry {
  Material* material;    // of the primitive handled last (one per call); null after a portal hit
  vptr<AreaLight> light; // the hit primitive's area light, null when it emits nothing
  vvec3f P;              // org + tfar * dir
  vvec3f Ng;             // unit geometric normal, cross(p1 - p0, p2 - p0); not turned to the ray
  vvec3f Ns;             // unit shading normal, always on Ng's side
  vvec2f st;             // texture coordinates, or the barycentric (u, v)
  vfloat epsScale;       // max(|tfar|, |P.x|, |P.y|, |P.z|): scales ray offsets
  vfloat portalPdf;      // the hit portal light's density of the hit point
};

ZELVIN_KERNEL_END
