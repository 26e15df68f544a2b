#pragma once

// The shadow maps of a picture: depth as seen from each light that casts
// shadows (GLLightEffects.h says how the shading reads them), drawn from
// the picture's shadow casters (GLDrawList.h) before its main pass, both
// faces of every caster, masked ones with their alpha cut, translucent ones
// on a share of texels as large as their opacity. All maps are
// layers of one depth texture, as many as the picture's lights need (at
// most GLLightEffects::MaxShadowLayers: a light whose maps no longer fit
// casts none), square, of the picture's larger side rounded up to a power
// of two (512 to 2048 texels).
//
// A directional light's map looks along the light over what the view sees
// (the bounds of the draws the view culled) where a caster lies, from the
// nearest caster to the farthest draw. A spot light's map looks along its
// axis over its outer cone, a point light's six maps along the world axes,
// each from 1 cm to the attenuation radius. Casters are the draws the view
// culled and, after them, the casting draws of the rest of the scene (out of
// view, they may still throw a shadow into it); each map draws those whose
// bounding spheres it sees (a point light's face those on its side).

#include "GLDrawList.h"
#include "GLShaders.h"

#include <string>

class FGLMaterialMaps;
struct FGLLightSet;
struct FGLEffectValues;

class FGLShadowMaps
{
public:
	FGLShadowMaps() = default;
	FGLShadowMaps(const FGLShadowMaps&) = delete;
	FGLShadowMaps& operator=(const FGLShadowMaps&) = delete;
	~FGLShadowMaps();

	bool Start(std::string& Error);
	// Lays out the maps of the lights that cast shadows (none without bShadows), their layers and matrices into
	// Values; the number of maps.
	int32 Plan(const FGLLightSet& Lights, const std::vector<FDraw>& Draws, int32 PictureSize, bool bShadows, FGLEffectValues& Values);
	// Draws the planned maps from the list's casters (Planes as the main pass cuts with them, masked casters cut
	// by their material's maps as there); the GL calls made.
	int64 Draw(
		const FGLDrawList& List, const FGLMaterialMaps& Maps, const FGLEffectValues& Values, const std::vector<float>& Planes, int32 NumViewPlanes);
	// Binds the maps' texture to its unit.
	void Bind() const;

private:
	bool Ensure(int32 Size, int32 Layers);

	// By index: 1 with clip distances, 2 with the alpha cut; where the cutting variants take whether they
	// cut by coverage.
	FGLProgram Programs[4];
	GLint CoverageLocations[4] = {-1, -1, -1, -1};
	GLuint Texture = 0;
	GLuint Framebuffer = 0;
	int32 Size = 0;
	int32 NumLayers = 0;
	int32 PlannedLayers = 0;
};
