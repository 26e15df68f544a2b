// The template body of resampleThroughPortal (EnvironmentMap.h).

ZELVIN_KERNEL_BEGIN

template <class Propose>
vvec3f resampleThroughPortal(const char* assertion, int32_t numProposals, const Sample3f& portalPoint, const vvec3f& N,
                             const vfloat& u, RTCRay& ray, vfloat& cosine, vfloat& density, const vbool& active,
                             Propose&& propose) {
  if (numProposals > maxNumRisLightProposals) failProposalLimit(assertion);
  maskedAssign(active, cosine, vfloat(1.0f));
  const int32_t n = numProposals > 0 ? numProposals : 0;
  // Per proposal: the ray direction, c, |c| and the weight (0 when dropped).
  vvec3f dirs[maxNumRisLightProposals], cs[maxNumRisLightProposals];
  vfloat lengths[maxNumRisLightProposals], weights[maxNumRisLightProposals];
  vbool kept[maxNumRisLightProposals];
  vfloat sum(0.0f);
  const vfloat invN = rsqrt(dot(N, N));
  for (int32_t k = 0; k < n; ++k) {
    const PortalProposal p = propose(k);
    const vvec3f dir = -p.towardsLight;
    const vfloat cosN = dot(dir, N);
    const vvec3f c = p.radiance * (cosN * invN);
    const vfloat len = sqrt(dot(c, c));
    const vfloat w = len * rcp(p.pdf);
    kept[k] =
        active & (cosN >= vfloat(0.0f)) & (len > vfloat(1e-6f)) & (p.pdf > vfloat(0.0f)) & (w < vfloat(kInfinity));
    dirs[k] = dir;
    cs[k] = c;
    lengths[k] = len;
    weights[k] = select(kept[k], w, vfloat(0.0f));
    sum = sum + weights[k];
  }
  vvec3f result(vfloat(0.0f));
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    const float t = u[lane] * sum[lane];
    int chosen = -1;
    float running = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
      if (!kept[k][lane]) continue;
      chosen = k;
      running += weights[k][lane];
      if (t <= running) break;
    }
    if (chosen < 0) continue;
    const float scale = sum[lane] * rcp(float(n) * lengths[chosen][lane]);
    result.x[lane] = cs[chosen].x[lane] * scale;
    result.y[lane] = cs[chosen].y[lane] * scale;
    result.z[lane] = cs[chosen].z[lane] * scale;
    ray.org.x[lane] = portalPoint.v.x[lane];
    ray.org.y[lane] = portalPoint.v.y[lane];
    ray.org.z[lane] = portalPoint.v.z[lane];
    ray.dir.x[lane] = dirs[chosen].x[lane];
    ray.dir.y[lane] = dirs[chosen].y[lane];
    ray.dir.z[lane] = dirs[chosen].z[lane];
    ray.tnear[lane] = 0.0f;
    ray.tfar[lane] = kInfinity;
    ray.time[lane] = 0.0f;
    ray.mask[lane] = -1;
    ray.geomID[lane] = ray.primID[lane] = ray.instID[lane] = -1;
    density[lane] = portalPoint.pdf[lane];
  }
  return result;
}

ZELVIN_KERNEL_END
