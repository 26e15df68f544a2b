/*
 * Converts between directions and positions in a latitude-longitude image, and turns an image into
 * sampling weights. equirectCoordinates takes a direction of travel to the unit square;
 * equirectDirection goes back from pixel coordinates but returns the opposite direction, towards
 * the light. solidAngleDensity carries a density on the square over to directions.
 */
#include "lights/EnvironmentMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

ZELVIN_KERNEL_BEGIN

EquirectCoordinates equirectCoordinates(const AffineSpace3f& toLocal, const vvec3f& travel, bool offset) {
  vvec3f l = xfmVector(toLocal, travel);
  if (offset) l.y = l.y + vfloat(1.1920929e-7f);
  vfloat phi = atan2(l.y, l.x);
  // Negative azimuths move up by a full turn. For l = (0, -1, 0), atan2 gives -π/2, which becomes
  // 3π/2, so u = 1 - 0.75 = 0.25 and v = 0.5.
  phi = select(phi < vfloat(0.0f), phi + vfloat(kTwoPi), phi);
  EquirectCoordinates c;
  // The clamp keeps θ about 0.0014 away from 0 and π, so sin θ stays above zero for a density
  // taken at these coordinates.
  c.theta = acos(clamp(l.z, vfloat(-0.999999f), vfloat(0.999999f)));
  c.uv = vvec2f(vfloat(1.0f) - phi * vfloat(kOneOverTwoPi), c.theta * vfloat(kOneOverPi));
  return c;
}

vvec3f equirectDirection(const AffineSpace3f& toWorld, const vvec2f& xy, uint32_t width, uint32_t height,
                         vfloat& theta) {
  theta = vfloat(kPi) * xy.y * vfloat(rcp(float(height)));
  const vfloat phi = (vfloat(1.0f) - xy.x * vfloat(rcp(float(width)))) * vfloat(kTwoPi);
  vfloat sinT, cosT, sinP, cosP;
  sincos(theta, sinT, cosT);
  sincos(phi, sinP, cosP);
  return -xfmVector(toWorld, vvec3f(sinT * cosP, sinT * sinP, cosT));
}

vvec3f nearestPixel(const Image* image, const vvec2f& xy, const vbool& active) {
  // Truncation picks the pixel, and the clamp catches the far edge: in an image 1024 wide, x =
  // 1024.0 reads column 1023.
  const vint column = clamp(truncToInt(xy.x), vint(0), vint(int32_t(image->width) - 1));
  const vint row = clamp(truncToInt(xy.y), vint(0), vint(int32_t(image->height) - 1));
  return image->get_nearest_varying(image, column, row, active);
}

vfloat solidAngleDensity(const vfloat& q, const vfloat& theta) {
  const vfloat s = sin(theta);
  return select(s > vfloat(0.0f), q * rcp(vfloat(kTwoPiSquared) * s), vfloat(0.0f));
}

Distribution2D* buildEnvironmentDistribution(const Image* image, uint32_t firstRow, vec3f& mean) {
  const uint32_t W = image->width, H = image->height;
  float* weights = static_cast<float*>(kernelAllocOrThrow(size_t(W) * H * sizeof(float)));
  const float invH = rcp(float(H));
  float A = 0.0f;
  vec3f C(0.0f);
  for (uint32_t y = firstRow; y < H; ++y) {
    // The sine is taken at the row's centre, so the first and last rows keep a small positive
    // weight. With H = 2 both rows get sin(π/4) = 0.707.
    const float wy = sin((float(y) + 0.5f) * kPi * invH);
    for (uint32_t x = 0; x < W; ++x) {
      vec3f c = image->get_nearest_uniform(image, int32_t(x), int32_t(y));
      // A non-finite pixel counts as black; a negative sum carries no importance.
      if (!std::isfinite(c.x + c.y + c.z)) c = vec3f(0.0f);
      const float sum = c.x + c.y + c.z;
      weights[size_t(y) * W + x] = sum > 0.0f ? sum * wy : 0.0f;
      A += wy;
      C += c * wy;
    }
  }
  mean = A > 0.0f ? C * rcp(A) : vec3f(0.0f);
  Distribution2D* d = Distribution2D__new(weights, vec2ui{W, H});
  kernelFree(weights);
  return d;
}

void failProposalLimit(const char* assertion) {
  std::puts(assertion);
  // abort need not flush buffered output, so the message is pushed out first.
  std::fflush(stdout);
  std::abort();
}

ZELVIN_KERNEL_END
