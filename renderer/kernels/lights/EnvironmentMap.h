#pragma once
// What the HDRI and sky model lights share: the latitude-longitude mapping
// between directions and their image, the importance distribution over the
// image's pixels, and the resampled choice of a direction through a portal.
//
// Mapping: a direction of travel d has the local vector l = M⁻¹ d, polar
// angle θ = acos(l.z) (l.z clamped to ±0.999999) and azimuth φ = atan2(l.y,
// l.x) in [0, 2π); its image coordinates are u = 1 − φ/(2π), v = θ/π. A
// continuous pixel (x, y) stands for θ = π y/H and φ = 2π (1 − x/W), and
// its direction towards the light is −M (sin θ cos φ, sin θ sin φ, cos θ).
// The solid-angle density of a direction is the density on the unit square
// over 2π² sin θ.

#include "core/distribution/Distribution2D.h"
#include "core/image/Image.h"
#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

struct EquirectCoordinates {
  vvec2f uv;
  vfloat theta;
};

// The image coordinates of a direction of travel; `offset` adds 2⁻²³ to l.y
// before the azimuth (the radiance look-ups do, the densities do not).
EquirectCoordinates equirectCoordinates(const AffineSpace3f& toLocal, const vvec3f& travel, bool offset);

// The direction towards the light of continuous pixel (x, y), and its θ.
vvec3f equirectDirection(const AffineSpace3f& toWorld, const vvec2f& xy, uint32_t width, uint32_t height,
                         vfloat& theta);

// The pixel that holds continuous pixel (x, y), clamped to the image.
vvec3f nearestPixel(const Image* image, const vvec2f& xy, const vbool& active);

// q / (2π² sin θ), 0 where sin θ is 0 (a pole has no solid angle).
vfloat solidAngleDensity(const vfloat& q, const vfloat& theta);

// The distribution over the pixels weighted by channel sum × sin θ of
// their row, rows below firstRow left out, and the sin-weighted mean
// colour of the rows kept. Count 0.
Distribution2D* buildEnvironmentDistribution(const Image* image, uint32_t firstRow, vec3f& mean);

// One proposal of a portal emission: the direction towards the light, its
// density (without the selection probability) and radiance, per lane.
struct PortalProposal {
  vvec3f towardsLight;
  vfloat pdf;
  vvec3f radiance;
};

constexpr int maxNumRisLightProposals = 16;

// Resampled importance sampling of the light crossing the portal at the
// portal point along its normal N: proposal k comes from propose(k); a
// proposal is kept where (−ω·N) ≥ 0 and |c| > 1e-6 for c = L (−ω·N)/|N|,
// with weight |c|/pdf. A lane keeps the chosen candidate's ray, the portal
// point's density, and returns c·W/(n·|c|); a lane without candidates is
// black with ray and density untouched. More than 16 proposals print
// `assertion` and abort.
template <class Propose>
vvec3f resampleThroughPortal(const char* assertion, int32_t numProposals, const Sample3f& portalPoint, const vvec3f& N,
                             const vfloat& u, RTCRay& ray, vfloat& cosine, vfloat& density, const vbool& active,
                             Propose&& propose);

void failProposalLimit(const char* assertion);

ZELVIN_KERNEL_END

#include "lights/EnvironmentMapPortal.inl"
