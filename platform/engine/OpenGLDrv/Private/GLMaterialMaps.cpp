/*
 * Numbers distinct map combinations from 1 in order of first use, so a number less one is its
 * index in Sets; Clear makes old numbers invalid.
 */
#include "GLMaterialMaps.h"

#include "GLShaders.h"

GLuint FGLMaterialMaps::SetFor(const FMaps& Maps)
{
	if (Maps == FMaps{}) return 0;
	const auto [Found, bNew] = Numbers.try_emplace(Maps, GLuint(Sets.size() + 1));
	if (bNew) Sets.push_back(Maps);
	return Found->second;
}

GLint FGLMaterialMaps::Bind(GLuint Set) const
{
	if (Set == 0 || Set > Sets.size()) return 0;
	const FMaps& Maps = Sets[Set - 1];
	const GLint Units[3] = {GLShading::DiffuseUnit, GLShading::OpacityUnit, GLShading::LightMapUnit};
	GLint Flags = 0;
	for (int Map = 0; Map < 3; ++Map)
	{
		// The unit keeps its former texture; the missing flag tells the shader. Diffuse plus light
		// map gives 1 + 4 = 5.
		if (!Maps[Map]) continue;
		glActiveTexture(GLenum(GL_TEXTURE0 + Units[Map]));
		glBindTexture(GL_TEXTURE_2D, Maps[Map]);
		Flags |= 1 << Map;
	}
	glActiveTexture(GL_TEXTURE0);
	return Flags;
}

void FGLMaterialMaps::Clear()
{
	Numbers.clear();
	Sets.clear();
}
