#pragma once

// What each drawn mesh gives the shader per instance (one record per draw,
// read through instanced attributes).
struct FGLInstance
{
	// The local-to-world matrix as GL reads it: its columns are the engine's rows.
	float Model[16];
	// Rows of the world-to-local matrix's upper 3x3: normals go to world space through them.
	float NormalRows[9];
	float BaseColor[4];
	// Specular colour, roughness.
	float Specular[4];
	// Emission, reflectivity.
	float Emission[4];
};
