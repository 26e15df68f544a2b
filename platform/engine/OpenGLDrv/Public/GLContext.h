#pragma once

// An OpenGL 4.5 core context: a window's (OpenGLDrv::UseWindowContext) when
// one is in use, else one with no window: EGL's device platform when it
// offers a hardware device, else its surfaceless platform (Mesa's llvmpipe
// on a machine without a GPU or a display). QUAREL_GL=off in the
// environment refuses to make one, so the headless path can be run on
// purpose.

#include <string>

#include <epoxy/egl.h>

class IGLWindowContext;

class FGLContext
{
public:
	FGLContext() = default;
	FGLContext(const FGLContext&) = delete;
	FGLContext& operator=(const FGLContext&) = delete;
	~FGLContext();

	// False with Error saying what failed (one line, no newline).
	bool Create(std::string& Error);
	// Makes the context current on the calling thread.
	bool MakeCurrent() const;
	// "4.5 (Core Profile) Mesa …, llvmpipe …"
	std::string Describe() const;

private:
	IGLWindowContext* Window = nullptr;
	EGLDisplay Display = EGL_NO_DISPLAY;
	EGLContext Context = EGL_NO_CONTEXT;
};
