#pragma once

// The program every mesh is drawn with, compiled once when the backend
// starts, in variants of the same pixels: with clip distances or without
// (pictures that have no clipping plane), and with the masked materials'
// alpha cut or without (everything else keeps the early depth test).
//
// The shading rule (linear light; GLMaterialShading.h says where each
// material value comes from):
//
//   N the surface normal turned towards the eye, V towards the eye, L
//   towards a light, H = normalize(L + V), R = reflect(-V, N);
//   base = Color.rgb x the diffuse map, alpha = Color.a x the diffuse map's
//   alpha x the opacity map's red x its alpha (masked materials keep what is
//   at least 1/3 opaque, translucent ones blend by it);
//   m = metalness, F0 = mix(dielectric reflectance, base, m): a metal's
//   reflection is tinted by its colour;
//   taken = F0 x A + B x clamp(50 x F0.g, 0, 1), the share of the light the
//   specular lobe reflects (Karis' analytic fit of the GGX lobe's
//   directional albedo, A and B from roughness and N.V);
//   diffuse = base x (1 - m) x (1 - taken): the diffuse lobe gets what the
//   specular one leaves;
//   specular(L) = D x G x F / (4 N.L N.V): GGX with a = roughness^2,
//   D = a^2 / (pi ((N.H)^2 (a^2 - 1) + 1)^2), Smith's G in Schlick's form
//   with k = a / 2, F = F0 + (clamp(50 x F0.g, 0, 1) - F0)(1 - L.H)^5
//   (Schlick's; no lobe at all below 2%, as for taken);
//   colour = diffuse x (Ambient + sum of E x N.L / pi)
//          + taken x Sky(R) + sum of E x N.L x specular(L)
//          + Emission,
//
// with E the light's colour x intensity x its shadow and profile shares
// (GLLightEffects.h), for point and spot lights (the
// engine's unitless intensity, falling off with the inverse square) times
// 16 / d^2 (d in centimetres, at least 1) and faded to 0 at the attenuation
// radius by (1 - (d/R)^4)^2, for spot lights times the smooth step from the
// outer to the inner cone; Ambient is the sky lights' colour x intensity x
// AmbientShare; Sky(R) = S x (0.5 + R.z) above the horizon and S x
// mix(0.5, 0.15, smoothstep(0, 0.2, -R.z)) below it, S the sky lights'
// colour x intensity: the sky and the darker ground a metal or a mirror
// shows. A sky light that shows an environment image (its cube map) gives
// Sky(R) = its colour x intensity x the image towards R (engine axes), from
// the image's mip level roughness x its number of levels (a blurrier
// reflection for a rougher surface). On a baked node (a light map) the light
// map x "LightMapStrength" takes the place of the diffuse light (Ambient and
// the lights' E x N.L / pi).
//
// The lit colour then goes through a filmic tone curve, Hable's with the
// white point 11.2 (the one libzelvin's filmic tone mapper applies):
//   shown = F(Exposure x max(colour, 0)) / F(11.2),
//   F(x) = (x (0.15 x + 0.05) + 0.004) / (x (0.15 x + 0.5) + 0.06) - 0.02 / 0.3;
// colour pictures are that encoded as sRGB by the framebuffer, linear ones
// (scene captures) hold it as it is. The render settings give no exposure,
// so every picture uses Exposure (that tone mapper's default). The curve
// runs once per sample, after everything is drawn (GLToneMapping.h): the
// fog (GLLightEffects.h) veils the lit colour in linear light, and
// translucent parts blend over what lies behind them in linear light too.
// Unlit widget pictures, the outline and the clear colour are shown as they
// are: they are drawn as the linear colour the curve shows as them.
//
// Primitives drawn into custom depth (the highlight) get an
// outline: OutlineWidth pixels of OutlineColor around their silhouette, over
// everything. Clipping planes (world space, a point p is kept where
// dot(plane.xyz, p) <= plane.w) cut what lies beyond them.

#include "GLLightEffects.h"

#include <epoxy/gl.h>

#include <string>

namespace GLShading
{
constexpr int32_t MaxLights = 16;
constexpr int32_t MaxClipPlanes = 8;
// The share of the sky light's intensity that reaches every surface.
constexpr float AmbientShare = 0.25f;
// The tone curve's exposure in every picture.
constexpr float Exposure = 2.0f;
// The highlight's outline (linear colour) and its width in pixels.
constexpr float OutlineColor[4] = {1.0f, 0.45f, 0.0f, 1.0f};
constexpr float OutlineWidth = 2.0f;

// Vertex inputs.
enum EAttribute : GLuint
{
	PositionAttribute = 0,
	NormalAttribute = 1,
	TexCoordAttribute = 2,
	// Per instance: the model matrix's first 3 rows, then the material's row.
	ModelAttribute = 3,
	MaterialAttribute = 6,
	// The light map's coordinates (a mesh's second texture-coordinate channel).
	LightMapCoordAttribute = 7
};
// Texture units: the diffuse map, the opacity map, the light map.
enum ETextureUnit : GLint
{
	DiffuseUnit = 0,
	OpacityUnit = 1,
	LightMapUnit = 2,
	// The sky light's environment image (a cube map).
	EnvironmentUnit = 3
};
// The storage block binding of the picture's material table.
constexpr GLuint MaterialTableBinding = 0;
}

struct FGLProgram
{
	GLuint Program = 0;
	GLint ViewProjection = -1;
	GLint Eye = -1;
	GLint Ambient = -1;
	GLint NumLights = -1;
	GLint LightPositions = -1;
	GLint LightDirections = -1;
	GLint LightColors = -1;
	GLint LightShapes = -1;
	GLint NumClipPlanes = -1;
	GLint ClipPlanes = -1;
	GLint Maps = -1;
	GLint Texture = -1;
	GLint OpacityMap = -1;
	GLint LightMap = -1;
	GLint LightMapStrength = -1;
	GLint Exposure = -1;
	GLint Environment = -1;
	GLint EnvironmentColor = -1;
	GLint UVTransform = -1;
	GLint AlphaCut = -1;
	GLint ScreenOffset = -1;
	GLint Outline = -1;
	FGLEffectLocations Effects;

	// False with Error naming the stage that failed and the compiler's first line. FragmentSource replaces
	// the lit fragment stage (after the version line and ALPHA_CUT's); it may read the texture coordinates
	// and the material only, which is all the vertex stage then writes.
	bool Build(bool bClipDistances, bool bAlphaCut, std::string& Error, const char* FragmentSource = nullptr);
	~FGLProgram();
};
