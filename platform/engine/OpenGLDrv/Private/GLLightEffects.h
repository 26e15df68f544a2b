#pragma once

// What shapes a light's share besides the lighting rule of GLShaders.h, and
// what the air does to the shaded colour. The lit fragment stage calls
// three functions for it:
//
//   LightShadow: the share of a light that reaches the point past the
//   shadow casters, 0 to 1, from the light's shadow maps (GLShadowMaps.h):
//   one map for a directional light, fitted to what the view sees, one
//   along a spot light's cone, six (the faces of a cube) around a point
//   light. Each look-up compares the point, moved off its surface by one
//   and a half texels along its normal, with the 3 by 3 texels around it
//   (four of GL's compared bilinear look-ups, half a texel off each way):
//   edges are soft over about two texels. Surfaces facing away from a light
//   do not look.
//
//   LightProfile: the share of an IES-profiled light that leaves it towards
//   the point: the profile texture's value (its candela normalised to the
//   largest) at the vertical angle between the light's downward axis (the
//   negative of its forward axis: the reader points profiled lights up) and
//   the direction to the point, linear between the 256 texels. The light's
//   energy then is its ComputeLightBrightness (the profile's multiplier
//   times the intensity or the profile's brightness) times its colour.
//
//   ApplyFog: the exponential height fog of the picture's first shown fog
//   component, as the engine's fog has it: with D = FogDensity / 1000 and
//   f = FogHeightFalloff / 1000 per centimetre, along the ray from the eye
//   to the point past its first StartDistance centimetres (length L,
//   height change z, starting at height h0 above the fog component), the
//   fog's optical depth is I = D 2^(-f h0) L (1 - 2^(-f z)) / (f z) (D 2^(-f
//   h0) L ln 2 where f z is 0), the transmittance T = max(2^(-I), 1 -
//   FogMaxOpacity), and the colour T colour + (1 - T) FogInscatteringColor,
//   in linear light, before the tone curve. ApplyFogAtInfinity fogs what
//   lies infinitely far (the clear colour where nothing is drawn) by the
//   limit of that for ever longer rays: I = D 2^(-f r s) / (f r) for a ray
//   rising by r per unit of length past the start distance s, all fog (T =
//   1 - FogMaxOpacity) for a level or falling one.

#include "CoreMinimal.h"

#include <epoxy/gl.h>

#include <vector>

class UExponentialHeightFogComponent;
class UTextureLightProfile;

namespace GLLightEffects
{
// Shadow maps of one picture, in all.
constexpr int32 MaxShadowLayers = 16;
// Texture units, after the material's maps and the environment image on
// 0 to 3 (GLShading::ETextureUnit).
constexpr GLint ShadowMapUnit = 4;
constexpr GLint ProfileUnit = 5;
// Texels of a profile (vertical angles 0 to 180 degrees).
constexpr int32 ProfileWidth = 256;
// The functions above, GLSL, for the lit fragment stage.
extern const char* const ShaderFunctions;
}

// Where a lit program takes the effects' values.
struct FGLEffectLocations
{
	GLint ShadowMaps = -1;
	GLint ShadowMatrices = -1;
	GLint LightEffects = -1;
	GLint Profiles = -1;
	GLint Fog = -1;
	GLint FogColor = -1;

	void Find(GLuint Program);
};

// The effects' values of one picture.
struct FGLEffectValues
{
	// Per light: the first shadow map (-1 none), the profile's row (-1 none), a shadow map texel's size in
	// world units at the light and its growth per unit of distance from it.
	std::vector<float> LightEffects;
	// World to shadow-map clip space, per map (column-major).
	std::vector<float> ShadowMatrices;
	// D 2^(-f h_eye) (0: no fog), f, start distance, 1 - max opacity; the inscattering colour.
	float Fog[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float FogColor[3] = {0.0f, 0.0f, 0.0f};

	void Reset(int32 NumLights);
	// The fog (null: none) as seen from Eye.
	void SetFog(const UExponentialHeightFogComponent* Fog, const FVector& Eye);
	// Sets them on Program (whose locations are Locations); the GL calls made.
	int64 Apply(GLuint Program, const FGLEffectLocations& Locations) const;
};

// The picture's light profiles, a row each in one texture.
class FGLLightProfiles
{
public:
	~FGLLightProfiles();
	void Start();
	// The row Profile's texels went into (-1 for none or no room).
	int32 Add(const UTextureLightProfile* Profile);
	// Uploads what was added since the last call and binds the texture to its unit.
	void Bind();
	void Clear() { Rows.clear(); }

private:
	GLuint Texture = 0;
	std::vector<const UTextureLightProfile*> Rows;
};
