#pragma once

// The picture's passes around the lit ones. The lit passes shade into a
// floating-point target in linear light (11-11-10 bits without alpha for
// colour pictures, 16 bits with alpha for linear ones): translucent parts
// blend over what lies behind them there, each fogged as its own distance
// says. Where nothing was drawn, the background pass puts the clear colour
// seen through the fog as far as it reaches (the fog's transmittance at
// infinite distance along the pixel's ray, as the engine's height fog has
// it; without fog the target is cleared to that colour and the pass draws
// nothing). The tone pass then takes every sample once through the tone
// curve (GLShaders.h) and averages a pixel's samples into the picture's own
// target (8-bit sRGB for colour pictures, floating point for linear ones).
//
// What is to be shown as it is (unlit widget pictures, the outline, the
// clear colour) is written as the linear colour that the tone curve shows
// as it: InverseToneCurve.

#include "GLLightEffects.h"

#include <epoxy/gl.h>

#include <string>

namespace GLToneMapping
{
// The scene's colour for the tone pass.
constexpr GLint SceneUnit = 6;
// ToneCurve and InverseToneCurve (GLSL; they read uExposure).
extern const char* const ShaderFunctions;
// InverseToneCurve on the CPU, for one channel.
float InverseToneCurve(float Shown, float Exposure);
}

class FGLToneMapping
{
public:
	~FGLToneMapping();
	bool Start(std::string& Error);

	// Where nothing is drawn (the depth as cleared): the clear colour through the fog. Without fog the scene's
	// target is cleared to what this would draw, and it draws nothing. The eye looks along
	// Rotation with a horizontal field of view of FOVDegrees onto a viewport of Aspect (width over height).
	// Leaves clip distances, culling, blending and depth writes off, and no program bound.
	int64 DrawBackground(
		const FRotator& Rotation, float FOVDegrees, float Aspect, const FLinearColor& ClearColor, float Exposure, const FGLEffectValues& Effects);
	// Every sample of Scene (a multisampled texture when Samples > 1) through the tone curve, averaged per
	// pixel, into the framebuffer bound for drawing, SizeX by SizeY. Leaves the depth test off too.
	int64 ToneMap(GLuint Scene, int32 Samples, int32 SizeX, int32 SizeY, float Exposure);

private:
	struct FProgram
	{
		GLuint Program = 0;
		GLint Exposure = -1;
	};
	GLuint VertexArray = 0;
	FProgram Background;
	GLint Forward = -1;
	GLint Right = -1;
	GLint Up = -1;
	GLint ClearColor = -1;
	FGLEffectLocations BackgroundEffects;
	// One sample, several.
	FProgram Tone[2];
	GLint ToneSamples[2] = {-1, -1};
};
