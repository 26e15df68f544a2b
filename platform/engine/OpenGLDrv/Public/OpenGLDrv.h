#pragma once

// The RHI backend over OpenGL 4.5 core (see Public/GLContext.h for how the
// context is reached). RegisterSceneDrawer makes it the engine's scene
// drawer (Rendering/SceneDrawer.h): the context, its framebuffers and the
// shader program are made at the first picture; when any of it fails, one
// line on standard error ("OpenGL: ...") names what failed and the engine
// stays headless. QUAREL_GL=off in the environment makes it fail on purpose.

#include "Rendering/SceneDrawer.h"

#include <memory>

namespace OpenGLDrv
{
void RegisterSceneDrawer();
// The drawer, or null after the line on standard error.
std::unique_ptr<ISceneDrawer> MakeSceneDrawer();
}
