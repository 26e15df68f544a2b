#pragma once

// Where a picture is drawn: with more than one sample per pixel,
// multisampled buffers that the passes draw into and a single-sampled one
// they are resolved into for reading back; with one, a single set of
// buffers.

#include "CoreMinimal.h"

#include <epoxy/gl.h>

// The targets of one context, by kind and multisampling: a frame that draws a scene capture (linear) and
// the viewport's picture (sRGB), or a viewer that takes colour and depth pictures in turn, would otherwise
// make a target of a hundred megabytes afresh for every picture.
class FGLPictureTargets
{
public:
	FGLPictureTargets() = default;
	FGLPictureTargets(const FGLPictureTargets&) = delete;
	FGLPictureTargets& operator=(const FGLPictureTargets&) = delete;

	// Makes the target of that kind (linear: 16-bit floating point; else 8-bit sRGB) and samples the one in
	// use, with buffers of the size asked for; false where they cannot be made.
	bool Use(int32 SizeX, int32 SizeY, bool bLinear, int32 Samples);
	// What the passes draw into.
	GLuint Get() const { return InUse->Framebuffers[0]; }
	// Resolves the samples and binds what holds the picture for reading back; the GL calls made.
	int64 Resolve();

private:
	struct FTarget
	{
		~FTarget() { Release(); }
		bool Ensure(int32 InSizeX, int32 InSizeY, bool bInLinear, int32 InSamples);
		void Release();

		// Drawn into; resolved into (multisampled only).
		GLuint Framebuffers[2] = {};
		// Colour, depth and stencil; what is resolved into (multisampled only).
		GLuint Renderbuffers[3] = {};
		int32 SizeX = 0;
		int32 SizeY = 0;
		int32 Samples = 1;
		bool bLinear = false;
	};
	FTarget Targets[2][2];
	FTarget* InUse = &Targets[0][0];
};
