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

// Each lane's triangle's vertex indices, as the scalars the loads take.
struct Corners {
  int32_t a[4], b[4], c[4];
};

inline Corners cornersOf(const TriangleMesh* mesh, const vint& primID) {
  Corners k;
  for (int lane = 0; lane < 4; ++lane) {
    const vec4i& t = mesh->triangles[primID[lane]];
    k.a[lane] = t.x, k.b[lane] = t.y, k.c[lane] = t.z;
  }
  return k;
}

// Row index[l] of the array in every lane, one load per lane turned into
// rows, without a branch: the caller gives every lane a row that exists.
inline vvec3f rows(const vec3fa* base, const int32_t (&index)[4]) {
  __m128 r0 = _mm_loadu_ps(&base[index[0]].x), r1 = _mm_loadu_ps(&base[index[1]].x);
  __m128 r2 = _mm_loadu_ps(&base[index[2]].x), r3 = _mm_loadu_ps(&base[index[3]].x);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  return vvec3f(vfloat(r0), vfloat(r1), vfloat(r2));
}

inline vvec2f rows(const vec2f* base, const int32_t (&index)[4]) {
  const auto element = [&](int lane) {
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&base[index[lane]].x)));
  };
  const __m128 xy01 = _mm_unpacklo_ps(element(0), element(1)); // x0 x1 y0 y1
  const __m128 xy23 = _mm_unpacklo_ps(element(2), element(3));
  return vvec2f(vfloat(_mm_movelh_ps(xy01, xy23)), vfloat(_mm_movehl_ps(xy23, xy01)));
}

} // namespace

// Lanes off the call read triangle 0 and its vertices (a mesh that was hit
// has them, each index inside the vertex array) instead of taking a branch
// per lane and load; what they compute is not written.
void TriangleMesh__postIntersect(const Shape* self, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active) {
  const TriangleMesh* mesh = reinterpret_cast<const TriangleMesh*>(self);
  if (none(active)) return;
  const Corners k = cornersOf(mesh, select(active, ray.primID, vint(0)));
  const vvec3f p0 = rows(mesh->positions, k.a);
  const vvec3f e1 = rows(mesh->positions, k.b) - p0;
  const vvec3f e2 = rows(mesh->positions, k.c) - p0;

  const vvec3f P = ray.org + ray.tfar * ray.dir;
  const vvec3f Ng = normalize(cross(e1, e2));
  const vfloat epsScale = max(abs(ray.tfar), max(abs(P.x), max(abs(P.y), abs(P.z))));
  const vfloat w = vfloat(1.0f) - ray.u - ray.v;

  vvec3f Ns = Ng;
  if (mesh->normals) {
    const vvec3f N = w * rows(mesh->normals, k.a) + ray.u * rows(mesh->normals, k.b) + ray.v * rows(mesh->normals, k.c);
    Ns = towards(normalizeOr(N, Ng), Ng);
  }
  TexturedTriangle t{vvec2f(vfloat(0.0f)), vvec2f(vfloat(0.0f)), vvec2f(vfloat(0.0f))};
  vvec2f st(ray.u, ray.v);
  if (mesh->texcoords) {
    t.ta = rows(mesh->texcoords, k.a);
    t.tb = rows(mesh->texcoords, k.b);
    t.tc = rows(mesh->texcoords, k.c);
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
