#pragma once

// The maps a material is drawn with (diffuse, opacity, light map: GL
// texture names, 0 for none), gathered into one set number per distinct
// combination, so that draws are grouped and bound by one value. Set 0 has
// no maps. The sets are made again for every picture.

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <vector>

class FGLMaterialMaps
{
public:
	using FMaps = std::array<GLuint, 3>;
	GLuint SetFor(const FMaps& Maps);
	// Binds the set's maps to their units (GLShading::ETextureUnit); the shader's map flags (1 diffuse,
	// 2 opacity, 4 light map).
	GLint Bind(GLuint Set) const;
	void Clear();

private:
	std::map<FMaps, GLuint> Numbers;
	std::vector<FMaps> Sets;
};
