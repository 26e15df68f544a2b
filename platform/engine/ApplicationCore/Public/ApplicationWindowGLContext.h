/*
 * Adapts an FApplicationWindow to the drawer's context interface by forwarding each call.
 */
#pragma once

// A window's context as the GL drawer uses it (OpenGLDrv::UseWindowContext).

#include "ApplicationWindow.h"
#include "OpenGLDrv.h"

class FApplicationWindowGLContext final : public IGLWindowContext
{
public:
	explicit FApplicationWindowGLContext(FApplicationWindow& InWindow) : Window(InWindow) {}
	bool MakeCurrent() override { return Window.MakeContextCurrent(); }
	void SwapBuffers() override { Window.SwapBuffers(); }
	void GetDrawableSize(int32& OutSizeX, int32& OutSizeY) const override { Window.GetDrawableSize(OutSizeX, OutSizeY); }

private:
	// Held by reference and not owned, so the window must outlive this object.
	FApplicationWindow& Window;
};
