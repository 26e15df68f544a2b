// Filling the hit-point record for the lanes that hit one triangle mesh,
// with the normal and bump maps of the hit primitive's material.
#include "core/shapes/TriangleMesh.h"
#include "core/texture/Texture.h"
#include "core/records/MaterialRecord.h"

ZELVIN_KERNEL_BEGIN

namespace {

// a * rsqrt(|a|^2) where the length is not 0, else `fallback`.
vvec3f normalizeOr(const vvec3f& a, const vvec3f& fallback) {
  const vfloat len2 = dot(a, a);
  return select(len2 > vfloat(0.0f), a * rsqrt(len2), fallback);
}

vvec3f towards(const vvec3f& Ns, const vvec3f& Ng) { return select(dot(Ng, Ns) < vfloat(0.0f), -Ns, Ns); }

vvec2f mapCoordinates(const vvec2f& st, const vec2f& offset, const vec2f& scale) {
  return vvec2f(vfloat(offset.x) + vfloat(scale.x) * st.x, vfloat(offset.y) + vfloat(scale.y) * st.y);
}

struct TexturedTriangle {
  vvec2f ta, tb, tc;
};

// Normal and bump maps of `material` in the lanes whose texture
// coordinates span the triangle (det != 0). T and B are built once, from
// the interpolated normal, and serve both maps.
void applyMaps(const Material* material, const TexturedTriangle& t, const vvec3f& e1, const vvec3f& e2,
               const vvec3f& Ng, const vvec2f& st, DifferentialGeometry& dg, const vbool& active) {
  const vfloat det = (t.tc.x - t.ta.x) * (t.tb.y - t.ta.y) - (t.tb.x - t.ta.x) * (t.tc.y - t.ta.y);
  const vbool lanes = active & (det != vfloat(0.0f));
  if (none(lanes)) return;
  vvec3f Ns = dg.Ns;
  const vvec3f dPds = ((t.tb.y - t.ta.y) * e2 - (t.tc.y - t.ta.y) * e1) * rcp(det);
  const vvec3f T = normalizeOr(dPds - Ns * dot(Ns, dPds), vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f)));
  const vvec3f B = cross(T, Ns);
  const vvec3f up(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));

  if (const Texture* map = material->normalMap) {
    const vvec3f c = map->get(map, mapCoordinates(st, material->normalOffset, material->normalScale), lanes);
    const vfloat strength(material->normalStrength);
    const vvec3f n =
        normalizeOr(vvec3f((vfloat(2.0f) * c.x - vfloat(1.0f)) * strength,
                           (vfloat(2.0f) * c.y - vfloat(1.0f)) * strength, vfloat(2.0f) * c.z - vfloat(1.0f)),
                    up);
    Ns = towards(n.x * T + n.y * B + n.z * Ns, Ng);
  }
  if (const Texture* map = material->bumpMap) {
    vfloat du(0.0f), dv(0.0f);
    map->get_bump(map, mapCoordinates(st, material->bumpOffset, material->bumpScale), du, dv, lanes);
    du *= vfloat(material->bumpStrength * material->bumpScale.x);
    dv *= vfloat(material->bumpStrength * material->bumpScale.y);
    Ns = towards(normalizeOr(Ns + du * T + dv * B, up), Ng);
  }
  maskedAssign(lanes, dg.Ns, Ns);
}

} // namespace

void TriangleMesh__postIntersect(const Shape* self, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active) {
  const TriangleMesh* mesh = reinterpret_cast<const TriangleMesh*>(self);
  if (none(active)) return;
  vint a, b, c;
  triangleIndices(mesh, ray.primID, active, a, b, c);
  const vvec3f p0 = gather(active, mesh->positions, a);
  const vvec3f e1 = gather(active, mesh->positions, b) - p0;
  const vvec3f e2 = gather(active, mesh->positions, c) - p0;

  const vvec3f P = ray.org + ray.tfar * ray.dir;
  const vvec3f Ng = normalize(cross(e1, e2));
  const vfloat epsScale = max(abs(ray.tfar), max(abs(P.x), max(abs(P.y), abs(P.z))));
  const vfloat w = vfloat(1.0f) - ray.u - ray.v;

  vvec3f Ns = Ng;
  if (mesh->normals) {
    const vvec3f N = w * gather(active, mesh->normals, a) + ray.u * gather(active, mesh->normals, b) +
                     ray.v * gather(active, mesh->normals, c);
    Ns = towards(normalizeOr(N, Ng), Ng);
  }
  TexturedTriangle t{vvec2f(vfloat(0.0f)), vvec2f(vfloat(0.0f)), vvec2f(vfloat(0.0f))};
  vvec2f st(ray.u, ray.v);
  if (mesh->texcoords) {
    t.ta = gather(active, mesh->texcoords, a);
    t.tb = gather(active, mesh->texcoords, b);
    t.tc = gather(active, mesh->texcoords, c);
    st = w * t.ta + ray.u * t.tb + ray.v * t.tc;
  }
  maskedAssign(active, dg.P, P);
  maskedAssign(active, dg.Ng, Ng);
  maskedAssign(active, dg.epsScale, epsScale);
  maskedAssign(active, dg.Ns, Ns);
  maskedAssign(active, dg.st, st);

  const Material* material = dg.material;
  if (!mesh->texcoords || !material || (!material->normalMap && !material->bumpMap)) return;
  applyMaps(material, t, e1, e2, Ng, st, dg, active);
}

ZELVIN_KERNEL_END
