#include "GLContext.h"

#include "GLDriverResidency.h"
#include "OpenGLDrv.h"

#include <epoxy/gl.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool HasExtension(const char* Extensions, const char* Name)
{
	if (!Extensions) return false;
	const size_t Length = std::strlen(Name);
	for (const char* At = std::strstr(Extensions, Name); At; At = std::strstr(At + 1, Name))
	{
		const bool bStarts = At == Extensions || At[-1] == ' ';
		const bool bEnds = At[Length] == ' ' || At[Length] == '\0';
		if (bStarts && bEnds) return true;
	}
	return false;
}

// Mesa's software rasterizer bins every scene it draws into memory it takes from malloc and gives back once
// the scene is drawn. With glibc's starting thresholds the freed top of the heap goes back to the system each
// time and the next scene faults it in again, page by page (a flat draw of 200,000 triangles took nearly
// twice as long). glibc moves the thresholds up by itself only once a large block is freed, which a viewer
// that keeps its picture targets never does; on the software rasterizer they start where glibc would move
// them.
void KeepSceneMemory()
{
	static bool bKept = false;
	if (bKept) return;
	const auto* Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
	if (!Renderer || (!std::strstr(Renderer, "llvmpipe") && !std::strstr(Renderer, "softpipe"))) return;
	mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
	mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
	bKept = true;
}

// A device that is not Mesa's software one, when the client offers device enumeration.
EGLDisplay OpenHardwareDevice()
{
	const char* ClientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
	if (!HasExtension(ClientExtensions, "EGL_EXT_device_enumeration") || !HasExtension(ClientExtensions, "EGL_EXT_platform_device"))
	{
		return EGL_NO_DISPLAY;
	}
	EGLint Count = 0;
	if (!eglQueryDevicesEXT(0, nullptr, &Count) || Count <= 0) return EGL_NO_DISPLAY;
	std::vector<EGLDeviceEXT> Devices(static_cast<size_t>(Count));
	if (!eglQueryDevicesEXT(Count, Devices.data(), &Count)) return EGL_NO_DISPLAY;
	for (EGLint Index = 0; Index < Count; ++Index)
	{
		const char* DeviceExtensions = eglQueryDeviceStringEXT(Devices[Index], EGL_EXTENSIONS);
		if (HasExtension(DeviceExtensions, "EGL_MESA_device_software")) continue;
		EGLDisplay Display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, Devices[Index], nullptr);
		if (Display != EGL_NO_DISPLAY && eglInitialize(Display, nullptr, nullptr)) return Display;
	}
	return EGL_NO_DISPLAY;
}
}

FGLContext::~FGLContext()
{
	if (Display == EGL_NO_DISPLAY) return;
	eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	if (Context != EGL_NO_CONTEXT) eglDestroyContext(Display, Context);
	OpenGLDrv::KeepGLDriverLoadedForLeakChecks();
	eglTerminate(Display);
}

bool FGLContext::Create(std::string& Error)
{
	if (const char* Switch = std::getenv("QUAREL_GL"); Switch && std::strcmp(Switch, "off") == 0)
	{
		Error = "turned off by QUAREL_GL=off";
		return false;
	}
	if (IGLWindowContext* InUse = OpenGLDrv::GetWindowContext())
	{
		Window = InUse;
		if (Window->MakeCurrent())
		{
			KeepSceneMemory();
			return true;
		}
		Error = "the window's context cannot be made current";
		return false;
	}
	Display = OpenHardwareDevice();
	if (Display == EGL_NO_DISPLAY)
	{
		const char* ClientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
		if (!HasExtension(ClientExtensions, "EGL_MESA_platform_surfaceless"))
		{
			Error = "EGL offers neither a device nor the surfaceless platform";
			return false;
		}
		// The extension's entry point: libepoxy resolves the EGL 1.5 one only for a display that is open already.
		Display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
		if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, nullptr, nullptr))
		{
			Display = EGL_NO_DISPLAY;
			Error = "eglInitialize failed on the surfaceless platform";
			return false;
		}
	}
	if (!eglBindAPI(EGL_OPENGL_API))
	{
		Error = "eglBindAPI(EGL_OPENGL_API) failed";
		return false;
	}
	const EGLint ConfigAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
	EGLConfig Config = nullptr;
	EGLint NumConfigs = 0;
	const bool bConfig = eglChooseConfig(Display, ConfigAttributes, &Config, 1, &NumConfigs) && NumConfigs > 0;
	const EGLint ContextAttributes[] = {
		EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
	// Surfaceless contexts need no config (EGL_KHR_no_config_context).
	Context = eglCreateContext(Display, bConfig ? Config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ContextAttributes);
	if (Context == EGL_NO_CONTEXT)
	{
		Error = "no OpenGL 4.5 core context (eglCreateContext failed)";
		return false;
	}
	if (!MakeCurrent())
	{
		Error = "eglMakeCurrent failed";
		return false;
	}
	KeepSceneMemory();
	return true;
}

bool FGLContext::MakeCurrent() const
{
	if (Window) return Window->MakeCurrent();
	if (Context == EGL_NO_CONTEXT) return false;
	if (eglGetCurrentContext() == Context) return true;
	return eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context) == EGL_TRUE;
}

std::string FGLContext::Describe() const
{
	const auto* Version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	const auto* Renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
	return std::string(Version ? Version : "?") + ", " + (Renderer ? Renderer : "?");
}
