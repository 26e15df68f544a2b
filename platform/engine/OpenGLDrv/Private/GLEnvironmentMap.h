#pragma once

// The sky light's environment image (its given cube map) on the GL side:
// uploaded when a picture first shows it, again when the sky light shows
// another one or the same one made again, let go with the drawer.

#include "UObject/WeakObjectPtr.h"

#include <epoxy/gl.h>

class UTextureCube;

class FGLEnvironmentMap
{
public:
	FGLEnvironmentMap() = default;
	FGLEnvironmentMap(const FGLEnvironmentMap&) = delete;
	FGLEnvironmentMap& operator=(const FGLEnvironmentMap&) = delete;
	~FGLEnvironmentMap();
	// Binds Cube (none: nothing) to the environment's texture unit; whether one is bound.
	bool Bind(const UTextureCube* Cube);

private:
	GLuint Name = 0;
	TWeakObjectPtr<const UTextureCube> Shown;
	int32 UpdateCount = -1;
};
