#pragma once
// The Hosek-Wilkie analytic sky-dome radiance model (2012) over its
// published datasets, in a spectral form (11 channels, 320 ... 720 nm) and a
// CIE XYZ form. θ is the angle of the view from the zenith, γ its angle
// from the sun; the solar elevation is the sun's angle above the horizon.
// Arguments are held to the model's ranges (turbidity [1, 10], albedo
// [0, 1], elevation [0, π/2], channel 0 ... 2, wavelength [320, 720] nm)
// so that nothing reads off the tables.

#include "lights/SpectrumTables.h"

namespace zelvin {

typedef double ArHosekSkyModelConfiguration[9];

struct ArHosekSkyModelState {
  ArHosekSkyModelConfiguration configs[11];
  double radiances[11];
};

struct ArHosekXYZSkyModelState {
  ArHosekSkyModelConfiguration configs[3];
  double radiances[3];
};

ZELVIN_LIGHTS_EXPORT extern const double* const datasets[11];
ZELVIN_LIGHTS_EXPORT extern const double* const datasetsRad[11];
ZELVIN_LIGHTS_EXPORT extern const double* const datasetsXYZ[3];
ZELVIN_LIGHTS_EXPORT extern const double* const datasetsXYZRad[3];
ZELVIN_LIGHTS_EXPORT extern const double dataset320[1080];
ZELVIN_LIGHTS_EXPORT extern const double datasetRad320[120];
ZELVIN_LIGHTS_EXPORT extern const double datasetXYZ1[1080];
ZELVIN_LIGHTS_EXPORT extern const double datasetXYZRad1[120];

ZELVIN_LIGHTS_EXPORT void ArHosekSkyModel_CookConfiguration(const double* dataset, ArHosekSkyModelConfiguration config,
                                                            double turbidity, double albedo, double solarElevation);
ZELVIN_LIGHTS_EXPORT double ArHosekSkyModel_CookRadianceConfiguration(const double* dataset, double turbidity,
                                                                      double albedo, double solarElevation);
ZELVIN_LIGHTS_EXPORT double ArHosekSkyModel_GetRadianceInternal(const ArHosekSkyModelConfiguration config, double theta,
                                                                double gamma);

ZELVIN_LIGHTS_EXPORT ArHosekSkyModelState* arhosekskymodelstate_alloc_init(double turbidity, double albedo,
                                                                           double solarElevation);
ZELVIN_LIGHTS_EXPORT void arhosekskymodelstate_free(ArHosekSkyModelState* state);
ZELVIN_LIGHTS_EXPORT double arhosekskymodel_radiance(const ArHosekSkyModelState* state, double theta, double gamma,
                                                     double wavelength);

ZELVIN_LIGHTS_EXPORT ArHosekXYZSkyModelState* arhosek_xyz_skymodelstate_alloc_init(double turbidity, double albedo,
                                                                                   double solarElevation);
ZELVIN_LIGHTS_EXPORT void arhosek_xyz_skymodelstate_free(ArHosekXYZSkyModelState* state);
ZELVIN_LIGHTS_EXPORT double arhosek_xyz_skymodel_radiance(const ArHosekXYZSkyModelState* state, double theta,
                                                          double gamma, int channel);

} // namespace zelvin
