#pragma once

// The program every mesh is drawn with, compiled once when the backend
// starts, in variants of the same pixels: with clip distances or without
// (pictures that have no clipping plane), and with the masked materials'
// alpha cut or without (everything else keeps the early depth test). The shading rule it follows (linear colour, then encoded as sRGB
// by the framebuffer):
//
//   N the surface normal turned towards the eye, V towards the eye,
//   base = Color.rgb x the diffuse texture, alpha = Color.a x Alpha x texture alpha,
//   F0 = max(Specular.rgb, Reflectivity), diffuse = base x (1 - Reflectivity),
//   s = 2 / max(Roughness^4, 1e-4) - 2 (Blinn-Phong exponent of the roughness),
//   colour = (diffuse + F0) x Ambient
//          + sum over lights of E x max(N.L, 0) x (diffuse / pi + F0 x (s + 8) / (8 pi) x max(N.H, 0)^s)
//          + Emission,
//
// with E the light's colour x intensity x its shadow and profile shares
// (GLLightEffects.h), for point and spot lights (the
// engine's unitless intensity, falling off with the inverse square) times
// 16 / d^2 (d in centimetres, at least 1) and faded to 0 at the attenuation
// radius by (1 - (d/R)^4)^2, for spot lights times the smooth step from the
// outer to the inner cone; Ambient is the sky lights' colour x intensity x
// AmbientShare; then the fog (GLLightEffects.h). Primitives drawn into custom depth (the highlight) get an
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
	MaterialAttribute = 6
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
	GLint HasTexture = -1;
	GLint Texture = -1;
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
