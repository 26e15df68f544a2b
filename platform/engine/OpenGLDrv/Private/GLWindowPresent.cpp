// Showing the viewport's picture in a window: the picture, overlays and
// all, is what a -Screenshot of the frame writes, so it goes up as a
// texture and is copied pixel for pixel into the window's default
// framebuffer. The rows go up bottom first, as GL keeps them, and the
// texture takes the picture's byte order: the copy into the window is then
// a plain one, which a software rasterizer does as a memory copy rather than
// as a draw.

#include "OpenGLDrv.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace
{
IGLWindowContext* WindowInUse = nullptr;

struct FPresentTarget
{
	GLuint Texture = 0;
	GLuint Framebuffer = 0;
	int32 SizeX = 0;
	int32 SizeY = 0;
	std::vector<FColor> BottomUp;

	void Ensure(int32 InSizeX, int32 InSizeY)
	{
		if (Texture && SizeX == InSizeX && SizeY == InSizeY) return;
		Release();
		SizeX = InSizeX;
		SizeY = InSizeY;
		glGenTextures(1, &Texture);
		glBindTexture(GL_TEXTURE_2D, Texture);
		// Plain 8-bit storage (the picture's sRGB bytes go to the window as
		// they are), chosen for B, G, R, A data.
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SizeX, SizeY, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		glGenFramebuffers(1, &Framebuffer);
		glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer);
		glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Texture, 0);
	}
	void Release()
	{
		if (Framebuffer) glDeleteFramebuffers(1, &Framebuffer);
		if (Texture) glDeleteTextures(1, &Texture);
		Framebuffer = Texture = 0;
		SizeX = SizeY = 0;
		BottomUp = std::vector<FColor>();
	}
};

FPresentTarget Target;
}

namespace OpenGLDrv
{
void UseWindowContext(IGLWindowContext* Window)
{
	WindowInUse = Window;
}

IGLWindowContext* GetWindowContext()
{
	return WindowInUse;
}

bool PresentToWindow(const TArray<FColor>& Pixels, int32 SizeX, int32 SizeY)
{
	if (!WindowInUse || SizeX <= 0 || SizeY <= 0 || Pixels.Num() != SizeX * SizeY || !WindowInUse->MakeCurrent()) return false;
	Target.Ensure(SizeX, SizeY);
	Target.BottomUp.resize(size_t(SizeX) * SizeY);
	for (int32 Row = 0; Row < SizeY; ++Row)
	{
		std::memcpy(&Target.BottomUp[size_t(SizeY - 1 - Row) * SizeX], &Pixels[Row * SizeX], size_t(SizeX) * sizeof(FColor));
	}
	glBindTexture(GL_TEXTURE_2D, Target.Texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	// FColor is laid out B, G, R, A.
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SizeX, SizeY, GL_BGRA, GL_UNSIGNED_BYTE, Target.BottomUp.data());
	int32 WindowX = 0;
	int32 WindowY = 0;
	WindowInUse->GetDrawableSize(WindowX, WindowY);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Target.Framebuffer);
	glDisable(GL_FRAMEBUFFER_SRGB);
	glDisable(GL_SCISSOR_TEST);
	glViewport(0, 0, WindowX, WindowY);
	// A window that grew since the picture was asked for shows black beside it until the next frame.
	if (WindowX != SizeX || WindowY != SizeY)
	{
		glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT);
	}
	// The picture's top left corner at the window's.
	glBlitFramebuffer(0, 0, SizeX, SizeY, 0, WindowY - SizeY, SizeX, WindowY, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	WindowInUse->SwapBuffers();
	return glGetError() == GL_NO_ERROR;
}

void ReleaseWindowPresent()
{
	if (WindowInUse && WindowInUse->MakeCurrent()) Target.Release();
}
}
