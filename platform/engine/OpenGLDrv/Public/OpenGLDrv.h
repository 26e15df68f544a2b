#pragma once

// The RHI backend over OpenGL 4.5 core (see Public/GLContext.h for how the
// context is reached). RegisterSceneDrawer makes it the engine's scene
// drawer (Rendering/SceneDrawer.h): the context, its framebuffers and the
// shader program are made at the first picture; when any of it fails, one
// line on standard error ("OpenGL: ...") names what failed and the engine
// stays headless. QUAREL_GL=off in the environment makes it fail on purpose.

#include "Rendering/SceneDrawer.h"

#include <memory>

// A window's GL context (the application layer's): while one is in use, the
// drawer draws with it instead of making its own, and the viewport's
// pictures can be shown in the window.
class IGLWindowContext
{
public:
	virtual ~IGLWindowContext() = default;
	// Current on the calling thread; false when it cannot be.
	virtual bool MakeCurrent() = 0;
	virtual void SwapBuffers() = 0;
	virtual void GetDrawableSize(int32& OutSizeX, int32& OutSizeY) const = 0;
};

namespace OpenGLDrv
{
// Null: the drawer's own context (EGL, no window). Set before the first picture.
void UseWindowContext(IGLWindowContext* Window);
IGLWindowContext* GetWindowContext();
// Puts a picture (SizeX by SizeY 8-bit sRGB, rows top to bottom) into the
// window's default framebuffer, its top left corner at the window's, and
// shows it. False without a window context.
bool PresentToWindow(const TArray<FColor>& Pixels, int32 SizeX, int32 SizeY);
// Lets the presenting's GL objects go (with the window's context current).
void ReleaseWindowPresent();

void RegisterSceneDrawer();
// The drawer, or null after the line on standard error.
std::unique_ptr<ISceneDrawer> MakeSceneDrawer();
}
