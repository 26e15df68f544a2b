/*
 * Builds a scene on a ray tracing device, renders it and copies the pixels out as plain floats.
 * Render and RenderDirectLight each create a device of their own, turn the meshes and view into a
 * scene and a camera, then go through RenderFrame. Render makes two element passes and decodes
 * them into a mesh index and a distance per pixel, matching colours against IdColour;
 * RenderDirectLight returns its tone mapped frame as it is. Handles are registered with an
 * FHandles as they are made, so a throw half way still releases them.
 */
#include "ZelvinElementPasses.h"

#include "api/device.h"
#include "zelvin/keys.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace ZelvinElementPasses
{
namespace
{
using zelvin::Device;

// Handles released in reverse order of making.
class FHandles
{
public:
	explicit FHandles(Device& InDevice) : Dev(InDevice) {}
	~FHandles()
	{
		// The newest go first, so a scene is released before the shapes and materials it was built
		// from.
		for (auto It = Made.rbegin(); It != Made.rend(); ++It) Dev.rtDecRef(*It);
	}
	// Takes over the reference that comes with a new handle and passes the pointer through, so a
	// creation call can be wrapped in place. A null handle throws here, before a later call can
	// use it.
	template <typename HandleType>
	HandleType* Keep(HandleType* Handle)
	{
		if (!Handle) throw std::runtime_error("libzelvin made no handle");
		Made.push_back(Handle);
		return Handle;
	}

private:
	Device& Dev;
	std::vector<Device::__RTHandle*> Made;
};

// Reads only Positions and Triangles. Sizes go to rtNewData in bytes but to rtSetArray in
// elements: a quad has 12 floats, so 48 bytes and 4 vertices, and 6 indices make 2 triangles. Both
// lengths must be multiples of 3.
Device::__RTShape* NewMesh(Device& Dev, FHandles& Handles, const FMesh& Mesh)
{
	Device::__RTData* Positions = Handles.Keep(Dev.rtNewData(zelvin::kind::DataCopy, Mesh.Positions.size() * sizeof(float), Mesh.Positions.data()));
	Device::__RTData* Triangles = Handles.Keep(Dev.rtNewData(zelvin::kind::DataCopy, Mesh.Triangles.size() * sizeof(int32_t), Mesh.Triangles.data()));
	Device::__RTShape* Shape = Handles.Keep(Dev.rtNewShape(zelvin::kind::TriangleMesh));
	Dev.rtSetArray(Shape, zelvin::key::MeshPositions, zelvin::data::Float3, Positions, Mesh.Positions.size() / 3, zelvin::kDefaultStride, 0);
	Dev.rtSetArray(Shape, zelvin::key::MeshTriangles, zelvin::data::Int3, Triangles, Mesh.Triangles.size() / 3, zelvin::kDefaultStride, 0);
	Dev.rtCommit(Shape);
	return Shape;
}

// Passes passes of Tracer into a new frame: its values, rows top to bottom.
std::vector<float> RenderFrame(Device& Dev, FHandles& Handles, Device::__RTRenderer* Tracer, Device::__RTCamera* Camera, Device::__RTScene* Scene,
	Device::__RTToneMapper* ToneMapper, const FView& View, int32_t Passes)
{
	// The frame stays in Handles until the caller's FHandles goes, so two calls with the same
	// Handles hold two frames at once.
	Device::__RTFrameBuffer* Frame =
		Handles.Keep(Dev.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, size_t(View.SizeX), size_t(View.SizeY), 1, nullptr, nullptr));
	Device::RenderFrameParams Params{0, 0, Passes};
	Dev.rtRenderFrame(Tracer, Camera, Scene, ToneMapper, Frame, Params);
	const auto* Rgb = static_cast<const float*>(Dev.rtMapFrameBuffer(Frame, false, -1));
	// Three floats a pixel, copied out while the frame is still mapped; the pointer must not be
	// used after the unmap below.
	std::vector<float> Values(Rgb, Rgb + size_t(View.SizeX) * size_t(View.SizeY) * 3);
	Dev.rtUnmapFrameBuffer(Frame, 0);
	return Values;
}

// One pass of a render element, its values as the frame holds them (a
// linear tone mapper: gamma 1, no vignetting).
std::vector<float> RenderElement(Device& Dev, FHandles& Handles, Device::__RTScene* Scene, Device::__RTCamera* Camera, const FView& View,
	int32_t ElementCode, float DepthNear, float DepthFar, int32_t Passes)
{
	Device::__RTRenderer* Tracer = Handles.Keep(Dev.rtNewRenderer(zelvin::kind::ElementTracer));
	Dev.rtSetInt1(Tracer, zelvin::key::ElementMode, ElementCode);
	Dev.rtSetFloat1(Tracer, zelvin::key::DepthNear, DepthNear);
	Dev.rtSetFloat1(Tracer, zelvin::key::DepthFar, DepthFar);
	Dev.rtCommit(Tracer);
	// Render compares id colours to within 1e-4 and undoes the depth scaling linearly, so a gamma
	// or vignetting applied here would break both.
	Device::__RTToneMapper* Linear = Handles.Keep(Dev.rtNewToneMapper(zelvin::kind::DefaultToneMapper));
	Dev.rtSetFloat1(Linear, zelvin::key::Gamma, 1.0f);
	Dev.rtSetBool1(Linear, zelvin::key::Vignetting, false);
	Dev.rtCommit(Linear);
	return RenderFrame(Dev, Handles, Tracer, Camera, Scene, Linear, View, Passes);
}
}

FView MirroredView(const std::array<float, 3>& Eye, const std::array<float, 3>& Target, const std::array<float, 3>& Up, float HorizontalFOVDegrees,
	int32_t SizeX, int32_t SizeY)
{
	// Fields of view scale with the image through their tangents, not their angles: 90 degrees
	// across 320x240 gives 1 * 240 / 320 = 0.75, so about 73.7 degrees vertically rather than
	// 67.5.
	const double TanHalfY = std::tan(HorizontalFOVDegrees * 0.5 * 3.14159265358979323846 / 180.0) * SizeY / SizeX;
	FView View;
	View.Eye = {Eye[0], -Eye[1], Eye[2]};
	View.Target = {Target[0], -Target[1], Target[2]};
	View.Up = {Up[0], -Up[1], Up[2]};
	View.VerticalFOVDegrees = float(2.0 * std::atan(TanHalfY) * 180.0 / 3.14159265358979323846);
	View.SizeX = SizeX;
	View.SizeY = SizeY;
	return View;
}

std::array<float, 3> IdColour(int32_t Id)
{
	// One step of the one-at-a-time hash over the id's low byte (signed), in wrapping 32-bit arithmetic.
	uint32_t H = uint32_t(int32_t(int8_t(uint8_t(Id & 0xff))));
	// Shifts copies of the sign bit in, which changes the hash for low bytes from 128 up, since
	// those start out negative.
	const auto ShiftRight = [](uint32_t Value, int Bits) { return uint32_t(int32_t(Value) >> Bits); };
	H *= 1025u;
	H ^= ShiftRight(H, 6);
	H *= 9u;
	H ^= ShiftRight(H, 11);
	H *= 32769u;
	const float Scale = 1.0f / 255.0f;
	// Green is inverted, so id 0, which hashes to 0, becomes pure green instead of black. Id 1
	// hashes to 0x124EA49D, giving 157/255, 1 - 164/255 and 78/255. Ids 256 apart share a colour.
	return {float(H & 255u) * Scale, 1.0f - float(ShiftRight(H, 8) & 255u) * Scale, float(ShiftRight(H, 16) & 255u) * Scale};
}

namespace
{
// Puts mesh N in slot N, which Render relies on to turn an id colour back into a mesh index. With
// a null Light the shapes get no material and the scene no lights; otherwise Light->Colours needs
// an entry per mesh, and at() throws when one is missing.
Device::__RTScene* NewScene(Device& Dev, FHandles& Handles, const std::vector<FMesh>& Meshes, const FDirectLight* Light)
{
	Device::__RTScene* Scene = Handles.Keep(Dev.rtNewScene(zelvin::kind::FlatScene));
	// Declared outside the loop because the lights carry on from it: with 3 meshes the directional
	// light takes slot 3 and the point light slot 4.
	uint32_t Slot = 0;
	for (; Slot < Meshes.size(); ++Slot)
	{
		Device::__RTShape* Shape = NewMesh(Dev, Handles, Meshes[Slot]);
		Device::__RTMaterial* Material = nullptr;
		if (Light)
		{
			const std::array<float, 3>& Colour = Light->Colours.at(Slot);
			Material = Handles.Keep(Dev.rtNewMaterial(zelvin::kind::MatteMaterial));
			Dev.rtSetFloat3(Material, zelvin::key::Colour, Colour[0], Colour[1], Colour[2]);
			Dev.rtCommit(Material);
		}
		uint32_t Index = Slot;
		Dev.rtSetPrimitive(Scene, Index, Handles.Keep(Dev.rtNewShapePrimitive(Shape, Material, nullptr)));
	}
	if (Light)
	{
		// Meshes first, then the lights: the slots follow on.
		Device::__RTLight* Directional = Handles.Keep(Dev.rtNewLight(zelvin::kind::DirectionalLight));
		Dev.rtSetFloat3(Directional, zelvin::key::LightDirection, Light->Direction[0], Light->Direction[1], Light->Direction[2]);
		Dev.rtSetFloat3(Directional, zelvin::key::LightColour, Light->Irradiance[0], Light->Irradiance[1], Light->Irradiance[2]);
		// An intensity of 1 leaves the colour above to carry the whole amount of light.
		Dev.rtSetFloat1(Directional, zelvin::key::LightIntensity, 1.0f);
		Dev.rtCommit(Directional);
		Device::__RTLight* Point = Handles.Keep(Dev.rtNewLight(zelvin::kind::PointLight));
		Dev.rtSetFloat3(Point, zelvin::key::LightPosition, Light->Position[0], Light->Position[1], Light->Position[2]);
		Dev.rtSetFloat3(Point, zelvin::key::LightColour, Light->Intensity[0], Light->Intensity[1], Light->Intensity[2]);
		Dev.rtSetFloat1(Point, zelvin::key::LightIntensity, 1.0f);
		Dev.rtCommit(Point);
		for (Device::__RTLight* Each : {Directional, Point})
		{
			uint32_t Index = Slot++;
			Dev.rtSetPrimitive(Scene, Index, Handles.Keep(Dev.rtNewLightPrimitive(Each, nullptr, nullptr)));
		}
	}
	// Robust traversal and intersection: a ray through an edge two triangles share hits one of them, never
	// slips through to what lies behind (as the raster never does).
	constexpr int32_t Robust = 1 << 16;
	Dev.rtSetInt1(Scene, zelvin::key::SceneBuildFlags, Robust);
	Dev.rtCommit(Scene);
	return Scene;
}

// The view must already be in the tracer's mirrored frame, as MirroredView returns it; nothing is
// flipped here.
Device::__RTCamera* NewCamera(Device& Dev, FHandles& Handles, const FView& View)
{
	Device::__RTCamera* Camera = Handles.Keep(Dev.rtNewCamera(zelvin::kind::PinholeCamera));
	Dev.rtSetFloat3(Camera, zelvin::key::CameraUp, View.Up[0], View.Up[1], View.Up[2]);
	Dev.rtSetFloat3(Camera, zelvin::key::CameraTarget, View.Target[0], View.Target[1], View.Target[2]);
	Dev.rtSetFloat3(Camera, zelvin::key::CameraEye, View.Eye[0], View.Eye[1], View.Eye[2]);
	Dev.rtSetFloat1(Camera, zelvin::key::CameraFieldOfView, View.VerticalFOVDegrees);
	// Both sizes are cast first, as integer division would turn 320 / 240 into 1.
	Dev.rtSetFloat1(Camera, zelvin::key::CameraAspect, float(View.SizeX) / float(View.SizeY));
	Dev.rtCommit(Camera);
	return Camera;
}
}

std::vector<float> RenderDirectLight(const std::vector<FMesh>& Meshes, const FDirectLight& Light, const FView& View, int32_t Passes)
{
	std::unique_ptr<Device> Owned(create(0, nullptr));
	if (!Owned) throw std::runtime_error("libzelvin made no device");
	Device& Dev = *Owned;
	// Declared after Owned so that it is destroyed first: the handles are released through a
	// device that still exists.
	FHandles Handles(Dev);
	Device::__RTScene* Scene = NewScene(Dev, Handles, Meshes, &Light);
	Device::__RTCamera* Camera = NewCamera(Dev, Handles, View);
	Device::__RTRenderer* Tracer = Handles.Keep(Dev.rtNewRenderer(zelvin::kind::MisPathTracer));
	Dev.rtSetInt1(Tracer, zelvin::key::MaxDepth, 1);
	Dev.rtCommit(Tracer);
	Device::__RTToneMapper* Filmic = Handles.Keep(Dev.rtNewToneMapper(zelvin::kind::FilmicToneMapper));
	Dev.rtSetFloat1(Filmic, zelvin::key::Gamma, 1.0f);
	Dev.rtSetBool1(Filmic, zelvin::key::Vignetting, false);
	Dev.rtSetFloat1(Filmic, zelvin::key::Exposure, Light.Exposure);
	Dev.rtSetBool1(Filmic, zelvin::key::CoverageBlend, false);
	Dev.rtCommit(Filmic);
	return RenderFrame(Dev, Handles, Tracer, Camera, Scene, Filmic, View, Passes);
}

// DepthFar must be greater than DepthNear, since the scale divides by their difference.
FPasses Render(const std::vector<FMesh>& Meshes, const FView& View, float DepthNear, float DepthFar, int32_t Passes)
{
	std::unique_ptr<Device> Owned(create(0, nullptr));
	if (!Owned) throw std::runtime_error("libzelvin made no device");
	Device& Dev = *Owned;
	FHandles Handles(Dev);
	Device::__RTScene* Scene = NewScene(Dev, Handles, Meshes, nullptr);
	Device::__RTCamera* Camera = NewCamera(Dev, Handles, View);

	// Both passes use the same scene, camera and size, so one pixel index addresses the same place
	// in each.
	const std::vector<float> IdPass = RenderElement(Dev, Handles, Scene, Camera, View, 0xc002, DepthNear, DepthFar, Passes);
	const std::vector<float> DepthPass = RenderElement(Dev, Handles, Scene, Camera, View, 0xc004, DepthNear, DepthFar, Passes);
	// Meshes are the scene's geometries in slot order.
	std::vector<std::array<float, 3>> Colours;
	for (size_t Index = 0; Index < Meshes.size(); ++Index) Colours.push_back(IdColour(int32_t(Index)));
	const size_t NumPixels = size_t(View.SizeX) * size_t(View.SizeY);
	FPasses Result;
	Result.Ids.assign(NumPixels, -1);
	Result.Distances.assign(NumPixels, 0.0f);
	const float Scale = 1.0f / (DepthFar - DepthNear);
	for (size_t Pixel = 0; Pixel < NumPixels; ++Pixel)
	{
		const float* Id = &IdPass[Pixel * 3];
		// What escapes shows the background, black here; no id colour is black.
		if (Id[0] == 0.0f && Id[1] == 0.0f && Id[2] == 0.0f) continue;
		// Undoes the mapping of near to far onto 0 to 1: with 50 and 2000, a value of 0.5 gives
		// 0.5 * 1950 + 50 = 1025. Pixels that end up as -2 get a distance too, a blend of what
		// their samples hit, so check the id before using it.
		Result.Distances[Pixel] = DepthPass[Pixel * 3] / Scale + DepthNear;
		// Stands unless a colour below matches. A pixel half on mesh 0 and half on the background
		// averages to (0, 0.5, 0), which is no id colour, and stays -2.
		Result.Ids[Pixel] = -2;
		for (size_t Index = 0; Index < Colours.size(); ++Index)
		{
			// Id colours move in steps of 1/255, about 0.0039, so this tolerance absorbs float
			// rounding without confusing neighbouring values. The loop runs on after a match, so
			// of meshes sharing a colour the last one wins.
			if (std::fabs(Id[0] - Colours[Index][0]) < 1e-4f && std::fabs(Id[1] - Colours[Index][1]) < 1e-4f &&
				std::fabs(Id[2] - Colours[Index][2]) < 1e-4f)
			{
				Result.Ids[Pixel] = int32_t(Index);
			}
		}
	}
	return Result;
}
}
