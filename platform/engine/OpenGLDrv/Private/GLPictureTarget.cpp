/*
 * Keeps up to four sets of offscreen buffers, one for each pairing of linear or sRGB with
 * single-sampled or multisampled, and makes a set when it is first asked for. Use picks the set
 * and Ensure keeps it while size and samples match, else frees it and builds it anew.
 */
#include "GLPictureTarget.h"

bool FGLPictureTargets::Use(int32 SizeX, int32 SizeY, bool bLinear, int32 Samples)
{
	// Linear with 4 samples takes Targets[1][1], sRGB with 1 takes Targets[0][0]; 2 and 4 samples
	// share a slot, so changing between them rebuilds it.
	InUse = &Targets[bLinear ? 1 : 0][Samples > 1 ? 1 : 0];
	return InUse->Ensure(SizeX, SizeY, bLinear, Samples);
}

bool FGLPictureTargets::FTarget::Ensure(int32 InSizeX, int32 InSizeY, bool bInLinear, int32 InSamples)
{
	if (Framebuffers[0] && SizeX == InSizeX && SizeY == InSizeY && bLinear == bInLinear && Samples == InSamples) return true;
	// Texture storage from glTexStorage is immutable, so another size needs new names.
	Release();
	SizeX = InSizeX;
	SizeY = InSizeY;
	bLinear = bInLinear;
	Samples = InSamples;
	// A colour picture (the viewport's, opaque) keeps no alpha: floats of 11, 11 and 10 bits, half the bytes
	// of 16-bit ones, which llvmpipe writes and blends markedly faster. A linear one (a scene capture) keeps
	// the alpha its target may show through.
	const GLenum SceneFormat = bLinear ? GL_RGBA16F : GL_R11F_G11F_B10F;
	glGenTextures(1, &SceneColor);
	if (Samples > 1)
	{
		glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, SceneColor);
		// GL_TRUE fixes the sample locations, which a framebuffer mixing textures and
		// renderbuffers needs to be complete.
		glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, Samples, SceneFormat, SizeX, SizeY, GL_TRUE);
		glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
	}
	else
	{
		glBindTexture(GL_TEXTURE_2D, SceneColor);
		glTexStorage2D(GL_TEXTURE_2D, 1, SceneFormat, SizeX, SizeY);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glBindTexture(GL_TEXTURE_2D, 0);
	}
	glGenRenderbuffers(2, Renderbuffers);
	glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[0]);
	// The sample count must match the colour texture's; 0 means plain storage.
	glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples > 1 ? Samples : 0, GL_DEPTH32F_STENCIL8, SizeX, SizeY);
	glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[1]);
	// Single-sampled even when the scene is not, as glReadPixels cannot read multisampled
	// framebuffers.
	glRenderbufferStorage(GL_RENDERBUFFER, bLinear ? GL_RGBA16F : GL_SRGB8_ALPHA8, SizeX, SizeY);
	glGenFramebuffers(2, Framebuffers);
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[0]);
	glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, SceneColor, 0);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Renderbuffers[0]);
	if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[1]);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[1]);
	// A new build leaves this framebuffer bound, while a reused set changes no binding.
	return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FGLPictureTargets::FTarget::Release()
{
	for (GLuint& Framebuffer : Framebuffers)
	{
		if (Framebuffer) glDeleteFramebuffers(1, &Framebuffer);
		// Zeroed names make a second Release harmless and tell Ensure to build again.
		Framebuffer = 0;
	}
	for (GLuint& Renderbuffer : Renderbuffers)
	{
		if (Renderbuffer) glDeleteRenderbuffers(1, &Renderbuffer);
		Renderbuffer = 0;
	}
	if (SceneColor) glDeleteTextures(1, &SceneColor);
	SceneColor = 0;
}
