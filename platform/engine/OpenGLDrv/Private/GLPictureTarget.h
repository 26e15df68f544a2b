#pragma once

// Where a picture is drawn: the scene's target, in linear light (a
// floating-point colour texture, multisampled with more than one sample per
// pixel, and depth), that the lit passes draw into and the tone pass reads;
// and the picture's own (8-bit sRGB, or floating point for linear pictures)
// that the tone pass writes into and that is read back.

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

	// Makes the target of that kind and samples the one in use, with buffers of the size asked for; false
	// where they cannot be made.
	bool Use(int32 SizeX, int32 SizeY, bool bLinear, int32 Samples);
	// What the lit passes draw into.
	GLuint Get() const { return InUse->Framebuffers[0]; }
	GLuint GetSceneColor() const { return InUse->SceneColor; }
	int32 GetSamples() const { return InUse->Samples; }
	// The picture's own target, for the tone pass to draw into and for reading back.
	void BindPicture() const { glBindFramebuffer(GL_FRAMEBUFFER, InUse->Framebuffers[1]); }
	// The scene's target, to read its depth back (from pictures of one sample).
	void BindScene() const { glBindFramebuffer(GL_FRAMEBUFFER, InUse->Framebuffers[0]); }

private:
	struct FTarget
	{
		~FTarget() { Release(); }
		bool Ensure(int32 InSizeX, int32 InSizeY, bool bInLinear, int32 InSamples);
		void Release();

		// The scene's, the picture's.
		GLuint Framebuffers[2] = {};
		// The scene's depth, the picture's colour.
		GLuint Renderbuffers[2] = {};
		GLuint SceneColor = 0;
		int32 SizeX = 0;
		int32 SizeY = 0;
		int32 Samples = 1;
		bool bLinear = false;
	};
	FTarget Targets[2][2];
	FTarget* InUse = &Targets[0][0];
};
