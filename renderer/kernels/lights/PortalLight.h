#pragma once
// PortalLight: an opening (a triangle mesh) through which the scene's
// environment lights shine in. It emits nothing itself: it samples points
// on the opening for the environment lights and gives the density of a
// portal hit. Triangles are chosen uniformly by index.

#include "core/shapes/Shape.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct PortalLight {
  Light base;
  uint32_t meshID; // geometry id in the portal ray-tracing scene
  Shape* mesh;     // counted
  int32_t numTriangles;
  vec3f* triangleNormals; // per triangle, twice the area long
};

PortalLight* PortalLight__New(Shape* shape);

// The hit record of a portal hit, with its density in portalPdf.
void PortalLight__postIntersect(const PortalLight* portal, const RTCRay& ray, DifferentialGeometry& dg,
                                const vbool& active = vbool(true));
// The solid-angle density, seen from origin, of sampling point on triangle.
vfloat PortalLight__pdf2(const PortalLight* portal, const vvec3f& origin, const vvec3f& point, const vint& triangle,
                         const vbool& active = vbool(true));
// A point on the opening and its density per unit area (the triangle
// choice included); the triangle's normal goes to `normal`. A portal
// without triangles gives the origin with density 0.
Sample3f PortalLight__samplePosition(const PortalLight* portal, const vvec2f& s, const vfloat& u, vvec3f& normal,
                                     const vbool& active = vbool(true));

ZELVIN_KERNEL_END
