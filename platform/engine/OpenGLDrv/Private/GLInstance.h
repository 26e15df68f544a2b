#pragma once

#include <cstdint>

// What each drawn mesh gives the shader per instance (one record per draw,
// read through instanced attributes). The material's colours are not in it:
// the picture's table of them holds each material once, and the fragment
// stage reads its row (fewer attributes read and values passed per vertex).
struct FGLInstance
{
	// The first three rows of the local-to-world matrix as GL multiplies (the engine's columns); the fourth is
	// 0 0 0 1. Normals go to world space through its cofactors, which the vertex stage works out: a
	// multiple of the inverse transpose, and the shading normalizes and turns the normal to the eye.
	float ModelRows[12];
	// The row of the picture's material table.
	uint32_t Material;
};

// A row of the picture's material table, as the shader's storage block reads it (GLMaterialShading.h says
// where each value comes from).
struct FGLMaterialRow
{
	float BaseColor[4];
	// Dielectric reflectance at normal incidence, roughness (negative: unlit).
	float Reflectance[4];
	// Emission, metalness.
	float Emission[4];
	// The opacity map's placement: scale U, V, offset U, V.
	float OpacityPlacement[4];
};
