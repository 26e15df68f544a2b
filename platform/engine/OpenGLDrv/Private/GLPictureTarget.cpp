#include "GLPictureTarget.h"

bool FGLPictureTargets::Use(int32 SizeX, int32 SizeY, bool bLinear, int32 Samples)
{
	InUse = &Targets[bLinear ? 1 : 0][Samples > 1 ? 1 : 0];
	return InUse->Ensure(SizeX, SizeY, bLinear, Samples);
}

int64 FGLPictureTargets::Resolve()
{
	const GLuint* Framebuffers = InUse->Framebuffers;
	if (InUse->Samples == 1)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[0]);
		return 1;
	}
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffers[0]);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Framebuffers[1]);
	// Colour only: depth is read from pictures of one sample.
	glBlitFramebuffer(0, 0, InUse->SizeX, InUse->SizeY, 0, 0, InUse->SizeX, InUse->SizeY, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[1]);
	return 4;
}

bool FGLPictureTargets::FTarget::Ensure(int32 InSizeX, int32 InSizeY, bool bInLinear, int32 InSamples)
{
	if (Framebuffers[0] && SizeX == InSizeX && SizeY == InSizeY && bLinear == bInLinear && Samples == InSamples) return true;
	Release();
	SizeX = InSizeX;
	SizeY = InSizeY;
	bLinear = bInLinear;
	Samples = InSamples;
	const GLenum Format = bLinear ? GL_RGBA16F : GL_SRGB8_ALPHA8;
	const GLsizei DrawnSamples = Samples > 1 ? Samples : 0;
	const int32 NumBuffers = Samples > 1 ? 3 : 2;
	glGenRenderbuffers(NumBuffers, Renderbuffers);
	glGenFramebuffers(Samples > 1 ? 2 : 1, Framebuffers);
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[0]);
	glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[0]);
	glRenderbufferStorageMultisample(GL_RENDERBUFFER, DrawnSamples, Format, SizeX, SizeY);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[0]);
	glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[1]);
	glRenderbufferStorageMultisample(GL_RENDERBUFFER, DrawnSamples, GL_DEPTH32F_STENCIL8, SizeX, SizeY);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Renderbuffers[1]);
	if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
	if (Samples == 1) return true;
	// What the samples are resolved into holds colour only.
	glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[2]);
	glRenderbufferStorage(GL_RENDERBUFFER, Format, SizeX, SizeY);
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[1]);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[2]);
	return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FGLPictureTargets::FTarget::Release()
{
	for (GLuint& Framebuffer : Framebuffers)
	{
		if (Framebuffer) glDeleteFramebuffers(1, &Framebuffer);
		Framebuffer = 0;
	}
	for (GLuint& Renderbuffer : Renderbuffers)
	{
		if (Renderbuffer) glDeleteRenderbuffers(1, &Renderbuffer);
		Renderbuffer = 0;
	}
}
